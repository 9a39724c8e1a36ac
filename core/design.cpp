// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/design.h"

namespace vinkerpo::design {

// Gives the controls their start values in one pass: labels and timers from two tables, then check
// marks, cell colours and the settings windows. The result is an idle game, with Label6 shown and
// Timer1 stopped, which is the state start_game needs before it will act.
void apply(const Toolkit &tk)
{
    const Form1Controls &f = tk.form1;
    f.form.set_title(std::string(form1_title));

    const struct {
        Label &label;
        std::string_view caption;
        bool visible;
    } labels[] = {
        { f.Label1, label1_caption, true },
        { f.Label2, label2_caption, true },
        { f.Label6, label6_caption, true },
        { f.Label7, label7_caption, false },
        { f.Label8, label8_caption, true },
        { f.Label10, label10_caption, true },
        { f.Label11, label11_caption, false },
    };
    for (const auto &l : labels) {
        l.label.set_caption(std::string(l.caption));
        l.label.set_visible(l.visible);
    }

    // The rows hold references, so the loop changes the real timers. Timer1 and Timer4 wait for
    // start_game, which starts Timer2 too when Mii_na is checked.
    const struct {
        Timer &timer;
        int interval;
        bool enabled;
    } timers[] = {
        { f.Timer1, timer1_interval, false },
        { f.Timer2, timer2_interval, false },
        { f.Timer3, timer3_interval, true },
        { f.Timer4, timer4_interval, false },
        { tk.splash.Timer1, splash_timer_interval, true },
    };
    for (const auto &t : timers) {
        // The interval goes in before the timer is enabled, so its first tick is not timed by an
        // earlier interval.
        t.timer.set_interval(t.interval);
        t.timer.set_enabled(t.enabled);
    }

    f.Mii_na.set_checked(true);
    f.Velmon_malli.set_checked(false);

    // Board cells start black and round; the legend squares are blue and yellow.
    for (int n = board::first_cell; n <= board::last_cell; ++n) {
        f.Shape1.set_fill(n, colour::black);
        f.Shape1.set_border(n, colour::black);
    }
    f.Shape1.set_fill(board::food_legend, colour::blue);
    f.Shape1.set_border(board::food_legend, colour::blue);
    f.Shape1.set_fill(board::mine_legend, colour::yellow);
    f.Shape1.set_border(board::mine_legend, colour::yellow);

    // The settings windows hold the difficulty level and the turbo interval for the whole run,
    // so they exist from the start, hidden.
    tk.form3.form.load();
    tk.form3.HScroll1.set_value(form3_value);
    // Form3's OK reads the level from this label, not from the bar, so both must start at the same
    // number, here 5.
    tk.form3.Label1.set_caption(std::to_string(form3_value));
    tk.form4.form.load();
    tk.form4.HScroll1.set_value(form4_value);
    tk.form4.Label1.set_caption(std::to_string(form4_value));
}

} // namespace vinkerpo::design
