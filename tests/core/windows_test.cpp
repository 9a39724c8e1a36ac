// SPDX-License-Identifier: GPL-3.0-or-later
// The splash, the dialogs, the focus handler and the About box.
#include "core/window_design.h"
#include "fixture.h"
#include "platform/wiring.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace vinkerpo::testing {
namespace {

// After 80 idle ticks the shrink grows by 10 each tick: 10 on tick 81, 20 on tick 82, up to 250 on
// tick 105. Those 25 steps add up to 3250, so 3285 falls to 35, and tick 106 finds too little left
// and closes the window.
TEST(Splash, WaitsEightyTicksShrinksAndClosesOnTick106)
{
    Game g;
    ASSERT_TRUE(g.mt.splash.visible());
    // The height before the first tick goes in at index 0, so heights[n] is the height after tick
    // n. The closing tick adds no entry, which makes 105 the last index.
    std::vector<int> heights = { g.mt.splash.height() };
    int closed_on = 0;
    // The limit of 200 ends the loop when the splash does not close; closed_on then stays 0 and
    // the first check below reports it.
    for (int tick = 1; tick <= 200 && closed_on == 0; ++tick) {
        g.mt.splash_Timer1.tick();
        if (!g.mt.splash.loaded())
            closed_on = tick;
        else
            heights.push_back(g.mt.splash.height());
    }
    EXPECT_EQ(closed_on, 106);
    EXPECT_EQ(heights[80], 3285); // unchanged through tick 80
    EXPECT_EQ(heights[81], 3285 - 10); // the first shrink
    EXPECT_EQ(heights[82], 3285 - 30);
    EXPECT_EQ(heights[105], 35); // what the closing tick finds
    EXPECT_EQ(g.mt.services.beeps, 1);
    EXPECT_FALSE(g.mt.splash_Timer1.enabled());
    EXPECT_TRUE(g.mt.form1.visible());
    EXPECT_EQ(g.mt.splash.unloads, 1);
}

TEST(Splash, WholePixelHeightsCarryIntoTheNextTick)
{
    Game g(false);
    // Pixel size and design height have to be in place before Form_Load runs, so the game is built
    // with false and loaded by hand here.
    g.mt.splash.pixel = 15;
    g.mt.splash.design_height = 3285 + 2 * 15; // a frame of one pixel above and below
    g.f.Form_Load();
    int ticks = 0;
    while (g.mt.splash.loaded() && ticks < 500) {
        g.mt.splash_Timer1.tick();
        ++ticks;
        ASSERT_EQ(g.mt.splash.height() % 15, 0);
    }
    // Taking 3250 from the 3315 set above would leave 65, which is no multiple of 15. Each step
    // starts from the height already rounded, and the last one lands on 60, four whole pixels,
    // still with the same number of ticks.
    EXPECT_EQ(ticks, 106);
    EXPECT_EQ(g.mt.splash.height(), 60); // what the closing tick found
    EXPECT_EQ(g.mt.services.beeps, 1);
}

TEST(Dialogs, DifficultyOkSetsTheIntervalFromItsLabelAtOnce)
{
    Game g;
    g.f.Vai_keustaso_Click();
    EXPECT_TRUE(g.mt.form3.visible());
    g.start(1000);
    // The label follows the bar without any OK: 25 is held at the upper limit 20, and the 0
    // further down is raised to the lower limit 1.
    g.mt.form3_HScroll1.set_value(25); // stops at its limit
    EXPECT_EQ(g.mt.form3_Label1.caption(), "20");
    g.forms->form3.Command1_Click();
    EXPECT_EQ(g.mt.Timer1.interval(), interval_for_level(20));
    EXPECT_FALSE(g.mt.form3.visible());
    // OK hides the dialog but keeps it loaded, so its bar and label still work and hold the chosen
    // level.
    EXPECT_TRUE(g.mt.form3.loaded());
    g.mt.form3_HScroll1.set_value(0);
    EXPECT_EQ(g.mt.form3_Label1.caption(), "1");
}

TEST(Dialogs, FocusOnTheMainWindowHidesDialogsWithoutApplying)
{
    Game g;
    g.f.Vai_keustaso_Click();
    g.f.Turbo_asetus_Click();
    g.f.Vinkerpon_ohje_Click();
    g.mt.form3_HScroll1.set_value(9);
    g.mt.form4_HScroll1.set_value(4);
    g.f.Form_GotFocus();
    EXPECT_FALSE(g.mt.form2.visible());
    EXPECT_FALSE(g.mt.form3.visible());
    EXPECT_FALSE(g.mt.form4.visible());
    // Level 9 was chosen but not confirmed with OK, so the timer keeps its design interval.
    EXPECT_EQ(g.mt.Timer1.interval(), design::timer1_interval);
    g.f.Vai_keustaso_Click();
    // The unconfirmed 9 is still there on reopening because the same window comes back; a load
    // count of 1 confirms it.
    EXPECT_EQ(g.mt.form3_Label1.caption(), "9");
    EXPECT_EQ(g.mt.form3.loads, 1);
    g.f.Form_GotFocus(); // the help window, already hidden, stays hidden and is not made again
    EXPECT_EQ(g.mt.form2.loads, 1);
}

TEST(Dialogs, TurboOkOnlyHides)
{
    Game g;
    g.f.Turbo_asetus_Click();
    g.mt.form4_HScroll1.set_value(9);
    // The turbo bar ends at 5, so 9 is cut down to it.
    EXPECT_EQ(g.mt.form4_Label1.caption(), "5");
    g.forms->form4.Command1_Click();
    EXPECT_FALSE(g.mt.form4.visible());
    EXPECT_EQ(g.mt.Timer1.interval(), design::timer1_interval);
}

TEST(Dialogs, HelpOkDestroysTheWindowAndOhjeMakesItAnew)
{
    Game g;
    g.f.Vinkerpon_ohje_Click();
    EXPECT_TRUE(g.mt.form2.visible());
    g.forms->form2.Command1_Click();
    EXPECT_FALSE(g.mt.form2.loaded());
    g.f.Vinkerpon_ohje_Click();
    EXPECT_TRUE(g.mt.form2.visible());
    // OK here unloads instead of hiding, so the second opening has to load again and the count
    // reaches 2.
    EXPECT_EQ(g.mt.form2.loads, 2);
}

TEST(Dialogs, AboutBox)
{
    Game g;
    g.f.Oh_jelmasta_Click();
    ASSERT_EQ(g.mt.services.boxes.size(), 1u);
    const memory::ShownBox &box = g.mt.services.boxes[0];
    // The addresses are the build's (by default the box says the game has none yet).
    EXPECT_EQ(box.text,
        std::string("Kommentteja osoitteeseen:\r\re-mail ") + VINKERPO_EMAIL + "\r" + VINKERPO_WEB);
    EXPECT_STRNE(VINKERPO_EMAIL, "");
    EXPECT_STRNE(VINKERPO_WEB, "");
    // Lines in the text are parted by a bare carriage return; a line feed anywhere would change
    // the message.
    EXPECT_EQ(box.text.find('\n'), std::string::npos);
    EXPECT_EQ(box.flags, msgbox::ok_only);
    EXPECT_EQ(box.title, "");
}

// Every event of the windows' controls reaches its own handler: each row fires one event the way
// the window system would and looks for what only that handler does. A pair of handlers swapped
// in the wiring fails two rows.
struct EventCase {
    const char *name;
    // Returns false when the control has no handler attached, which the test reports apart from a
    // handler that did the wrong thing.
    std::function<bool(memory::MemoryToolkit &)> fire;
    // Looks at the state the event left behind. It should not already hold before the event, or a
    // missing effect would pass.
    std::function<bool(const Game &)> done;
};

bool box_titled(const Game &g, const std::string &title)
{
    // Exactly one box is required, so a handler that shows an extra one fails as well.
    return g.mt.services.boxes.size() == 1 && g.mt.services.boxes[0].title == title;
}

const EventCase event_cases[] = {
    { "key_to_Form_KeyDown", [](auto &mt) { return mt.form1.press_key(key::ctrl); },
        [](const Game &g) { return !g.mt.Label6.visible() && g.mt.Timer1.enabled(); } },
    { "activation_to_Form_GotFocus",
        [](auto &mt) {
            // The dialog is shown first because a hidden one would meet the condition without any
            // handler running.
            mt.form3.show();
            return mt.form1.activate();
        },
        [](const Game &g) { return !g.mt.form3.visible(); } },
    { "close_to_Form_Unload", [](auto &mt) { return mt.form1.close(); },
        [](const Game &g) { return g.mt.services.ended && g.ini().find("[Vinkerpo]") == 0; } },
    { "Velmon_malli", [](auto &mt) { return mt.Velmon_malli.click(); },
        [](const Game &g) { return g.mt.Velmon_malli.checked() && !g.mt.Mii_na.checked(); } },
    { "Mii_na",
        [](auto &mt) {
            // Both marks are set the opposite way first, so the click has to change the two of
            // them to pass.
            mt.Mii_na.set_checked(false);
            mt.Velmon_malli.set_checked(true);
            return mt.Mii_na.click();
        },
        [](const Game &g) { return g.mt.Mii_na.checked() && !g.mt.Velmon_malli.checked(); } },
    { "Vai_keustaso", [](auto &mt) { return mt.Vai_keustaso.click(); },
        [](const Game &g) { return g.mt.form3.visible() && !g.mt.form4.visible(); } },
    { "Turbo_asetus", [](auto &mt) { return mt.Turbo_asetus.click(); },
        [](const Game &g) { return g.mt.form4.visible() && !g.mt.form3.visible(); } },
    { "Vinkerpon_ohje", [](auto &mt) { return mt.Vinkerpon_ohje.click(); },
        [](const Game &g) { return g.mt.form2.visible(); } },
    { "Oh_jelmasta", [](auto &mt) { return mt.Oh_jelmasta.click(); },
        [](const Game &g) { return box_titled(g, "") && !g.mt.services.ended; } },
    { "Ennatyksen_nollaus", [](auto &mt) { return mt.Ennätyksen_nollaus.click(); },
        [](const Game &g) { return box_titled(g, "Enätyksen nollaus"); } },
    { "Lo_petus", [](auto &mt) { return mt.Lo_petus.click(); },
        [](const Game &g) { return g.mt.services.ended && g.mt.services.boxes.empty(); } },
    { "Form2_Command1",
        [](auto &mt) {
            mt.form2.show();
            return mt.form2_Command1.click();
        },
        [](const Game &g) { return !g.mt.form2.loaded(); } },
    { "Form3_Command1",
        [](auto &mt) {
            mt.form3.show();
            // The caption is written straight to the label, leaving the bar alone: the handler
            // takes the level from the label.
            mt.form3_Label1.set_caption("7");
            return mt.form3_Command1.click();
        },
        [](const Game &g) {
            return !g.mt.form3.visible() && g.mt.Timer1.interval() == interval_for_level(7);
        } },
    { "Form4_Command1",
        [](auto &mt) {
            mt.form4.show();
            return mt.form4_Command1.click();
        },
        [](const Game &g) {
            return !g.mt.form4.visible() && g.mt.Timer1.interval() == design::timer1_interval;
        } },
};

class Events : public ::testing::TestWithParam<EventCase> { };

TEST_P(Events, ReachTheirOwnHandler)
{
    Game g;
    // Stops here when nothing was wired, since the state check would then say nothing about the
    // handler.
    ASSERT_TRUE(GetParam().fire(g.mt)) << "no handler was wired";
    EXPECT_TRUE(GetParam().done(g));
}

INSTANTIATE_TEST_SUITE_P(Wiring, Events, ::testing::ValuesIn(event_cases), ByName());

// The menus are built from the windows' description, and a click reaches the game by the item's
// name: every item of the description has a control of that name with a handler, and every
// control is in the description, so a menu item added in one place only fails here.
TEST(Menus, EveryItemOfTheDescriptionHasItsControlAndItsHandler)
{
    std::vector<std::string_view> described;
    design::each_menu_item(
        design::form1_menus, [&](const design::MenuDesign &m) { described.push_back(m.name); });
    Game probe;
    std::vector<std::string_view> wired;
    for (const auto &entry : wiring::menu_items(probe.mt))
        wired.push_back(entry.name);
    std::ranges::sort(wired);
    std::vector<std::string_view> sorted = described;
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted, wired);
    for (const std::string_view name : described) {
        Game g;
        const auto items = wiring::menu_items(g.mt);
        const auto item = std::find_if(
            items.begin(), items.end(), [&](const auto &e) { return e.name == name; });
        ASSERT_NE(item, items.end()) << name;
        EXPECT_TRUE(item->item.click()) << name << " has no handler";
    }
}

} // namespace
} // namespace vinkerpo::testing
