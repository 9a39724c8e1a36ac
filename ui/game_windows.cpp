// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/game_windows.hpp"

#include "core/design.h"
#include "core/window_design.h"
#include "platform/wiring.h"
#include "ui/dialogs.hpp"
#include "ui/end_requests.hpp"
#include "ui/main_window.hpp"
#include "ui/no_maximise.hpp"
#include "ui/splash_window.hpp"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QSessionManager>

#include <algorithm>

namespace vinkerpo::ui {

GameWindows::GameWindows()
{
    // The program ends when Form1 unloads, and only then. Qt's own rule would end the event loop
    // whenever a window closes while no other window is shown, and at start-up no window is
    // shown for a moment: the splash has gone and Form1 is not yet mapped.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Form1, Form3 and Form4 are made once and kept for the whole run; their factories hand out
    // the same windows. Form2 and the splash are made anew at every load.
    main_ = new MainWindow();
    form3_ = new SettingWindow(design::form3, [this] { c_.form3_Command1.click(); });
    form4_ = new SettingWindow(design::form4, [this] { c_.form4_Command1.click(); });

    for (QWidget *w : { static_cast<QWidget *>(main_.data()), static_cast<QWidget *>(form3_.data()),
             static_cast<QWidget *>(form4_.data()) })
        refuse_maximise(w);

    c_.form1 = std::make_unique<qt::QtWindow>([this] { return main_.data(); });
    c_.form2 = std::make_unique<qt::QtWindow>([this] {
        auto *help = new HelpWindow([this] { c_.form2_Command1.click(); });
        refuse_maximise(help);
        return help;
    });
    c_.form3 = std::make_unique<qt::QtWindow>([this] { return form3_.data(); });
    c_.form4 = std::make_unique<qt::QtWindow>([this] { return form4_.data(); });
    c_.splash = std::make_unique<qt::QtWindow>([] { return new SplashWindow(); });

    c_.Shape1 = main_->board();
    const auto label = [this](int n) {
        QLabel *widget = main_->label(n);
        // A programming error, not a player's: every label the game writes has its row in the
        // main window's label table.
        if (!widget)
            qFatal("Form1 has no Label%d: its row is missing from form1_labels in "
                   "core/window_design.h",
                n);
        return std::make_unique<qt::QtLabel>(widget);
    };
    c_.Label1 = label(1);
    c_.Label2 = label(2);
    c_.Label6 = label(6);
    c_.Label7 = label(7);
    c_.Label8 = label(8);
    c_.Label10 = label(10);
    c_.Label11 = label(11);
    for (auto *timer : { &c_.Timer1, &c_.Timer2, &c_.Timer3, &c_.Timer4, &c_.splash_Timer1 })
        *timer = std::make_unique<qt::QtTimer>();
    const auto item = [this](std::string_view name) {
        QAction *action = main_->action(name);
        return std::make_unique<qt::QtMenuItem>(action, action->isCheckable());
    };
    c_.Mii_na = item("Mii_na");
    c_.Velmon_malli = item("Velmon_malli");
    c_.Vai_keustaso = item("Vai_keustaso");
    c_.Turbo_asetus = item("Turbo_asetus");
    c_.Ennätyksen_nollaus = item("Ennätyksen_nollaus");
    c_.Lo_petus = item("Lo_petus");
    c_.Vinkerpon_ohje = item("Vinkerpon_ohje");
    c_.Oh_jelmasta = item("Oh_jelmasta");
    // A programming error too: a menu item of the description that no control of the game
    // answers would do nothing when clicked.
    const auto items = wiring::menu_items(c_);
    design::each_menu_item(design::form1_menus, [&items](const design::MenuDesign &m) {
        if (std::none_of(
                items.begin(), items.end(), [&m](const auto &e) { return e.name == m.name; }))
            qFatal("vinkerpo: the menu item %.*s has no control in the game: add it to "
                   "platform/wiring.h's menu_items",
                int(m.name.size()), m.name.data());
    });
    c_.form3_HScroll1 = std::make_unique<qt::QtScrollBar>(form3_->HScroll1);
    c_.form3_Label1 = std::make_unique<qt::QtLabel>(form3_->Label1);
    c_.form4_HScroll1 = std::make_unique<qt::QtScrollBar>(form4_->HScroll1);
    c_.form4_Label1 = std::make_unique<qt::QtLabel>(form4_->Label1);

    toolkit_ = std::make_unique<Toolkit>(wiring::wire(services_, c_));

    design::apply(*toolkit_);
    forms_ = std::make_unique<Forms>(*toolkit_);
    connect_events();
}

GameWindows::~GameWindows()
{
    // No window event may reach the game while the windows go.
    main_destroyed_.reset();
    end_requests_.reset();
    if (main_) {
        main_->key_down = nullptr;
        main_->got_focus = nullptr;
        main_->unload = nullptr;
    }
    forms_.reset();
    for (qt::QtWindow *w : { c_.form2.get(), c_.splash.get() })
        delete w->widget();
    delete form3_.data();
    delete form4_.data();
    delete main_.data();
}

void GameWindows::start()
{
    forms_->form1.Form_Load();
}

MainWindow *GameWindows::main_window() const
{
    return main_;
}
SettingWindow *GameWindows::difficulty_window() const
{
    return form3_;
}
SettingWindow *GameWindows::turbo_window() const
{
    return form4_;
}

HelpWindow *GameWindows::help_window() const
{
    return static_cast<HelpWindow *>(c_.form2->widget());
}

SplashWindow *GameWindows::splash_window() const
{
    return static_cast<SplashWindow *>(c_.splash->widget());
}

// What reaches the game from the window system, beyond the controls' own events (which Forms
// wired): the main window's keys, activation and closing, and the ends from outside.
void GameWindows::connect_events()
{
    qt::QtWindow &form1 = *c_.form1;
    main_->key_down = [&form1](int keycode, int shift) { form1.key_down(keycode, shift); };
    main_->got_focus = [&form1] { form1.got_focus(); };
    main_->unload = [&form1] { form1.unload_requested(); };

    end_requests_ = std::make_unique<EndRequests>([&form1] { form1.unload_requested(); },
        [this, &form1] {
            // Qt leaves with status 1 when the display connection breaks; the record is
            // written first, and the program still ends with that status.
            services_.set_exit_status(1);
            form1.unload_requested();
        });
    main_destroyed_
        = std::make_unique<qt::desktop::DestroyWatch>(main_, [this] { end_requests_->request(); });
    // The session manager's save before a logout: the record is written as it stands. Whether
    // the program then ends is the session manager's word; when it says so, Qt's event loop
    // quits, and that end writes the record again and ends the program.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QObject::connect(
            app, &QGuiApplication::commitDataRequest, main_,
            [this](QSessionManager &) { forms_->form1.save_record(); }, Qt::DirectConnection);
}

} // namespace vinkerpo::ui
