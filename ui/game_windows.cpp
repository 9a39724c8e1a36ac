// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/game_windows.hpp"

#include "core/design.h"
#include "ui/dialogs.hpp"
#include "ui/end_requests.hpp"
#include "ui/main_window.hpp"
#include "ui/no_maximise.hpp"
#include "ui/splash_window.hpp"

#include <QAction>
#include <QGuiApplication>
#include <QSessionManager>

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
    form3_ = new SettingWindow(SettingWindow::difficulty, [this] { form3_ok_.click(); });
    form3_->setObjectName(QStringLiteral("Form3"));
    form4_ = new SettingWindow(SettingWindow::turbo, [this] { form4_ok_.click(); });
    form4_->setObjectName(QStringLiteral("Form4"));

    for (QWidget *w : { static_cast<QWidget *>(main_.data()), static_cast<QWidget *>(form3_.data()),
             static_cast<QWidget *>(form4_.data()) })
        refuse_maximise(w);

    form1_window_ = std::make_unique<qt::QtWindow>([this] { return main_.data(); });
    form2_window_ = std::make_unique<qt::QtWindow>([this] {
        auto *help = new HelpWindow([this] { form2_ok_.click(); });
        refuse_maximise(help);
        return help;
    });
    form3_window_ = std::make_unique<qt::QtWindow>([this] { return form3_.data(); });
    form4_window_ = std::make_unique<qt::QtWindow>([this] { return form4_.data(); });
    splash_window_ = std::make_unique<qt::QtWindow>([] { return new SplashWindow(); });

    for (const int n : { 1, 2, 6, 7, 8, 10, 11 })
        form1_labels_[static_cast<std::size_t>(n)] = std::make_unique<qt::QtLabel>(main_->label(n));
    for (auto &timer : timers_)
        timer = std::make_unique<qt::QtTimer>();
    Mii_na_ = std::make_unique<qt::QtMenuItem>(main_->Mii_na);
    Velmon_malli_ = std::make_unique<qt::QtMenuItem>(main_->Velmon_malli);
    const auto command
        = [](QAction *action) { return std::make_unique<qt::QtMenuItem>(action, false); };
    Vai_keustaso_ = command(main_->Vai_keustaso);
    Turbo_asetus_ = command(main_->Turbo_asetus);
    Ennätyksen_nollaus_ = command(main_->Ennätyksen_nollaus);
    Lo_petus_ = command(main_->Lo_petus);
    Vinkerpon_ohje_ = command(main_->Vinkerpon_ohje);
    Oh_jelmasta_ = command(main_->Oh_jelmasta);
    form3_bar_ = std::make_unique<qt::QtScrollBar>(form3_->HScroll1);
    form3_label_ = std::make_unique<qt::QtLabel>(form3_->Label1);
    form4_bar_ = std::make_unique<qt::QtScrollBar>(form4_->HScroll1);
    form4_label_ = std::make_unique<qt::QtLabel>(form4_->Label1);

    toolkit_ = std::make_unique<Toolkit>(Toolkit {
        .services = services_,
        .form1 = Form1Controls {
            .form = *form1_window_,
            .Shape1 = *main_->board(),
            .Label1 = *form1_labels_[1],
            .Label2 = *form1_labels_[2],
            .Label6 = *form1_labels_[6],
            .Label7 = *form1_labels_[7],
            .Label8 = *form1_labels_[8],
            .Label10 = *form1_labels_[10],
            .Label11 = *form1_labels_[11],
            .Timer1 = *timers_[0],
            .Timer2 = *timers_[1],
            .Timer3 = *timers_[2],
            .Timer4 = *timers_[3],
            .Mii_na = *Mii_na_,
            .Velmon_malli = *Velmon_malli_,
            .Vai_keustaso = *Vai_keustaso_,
            .Turbo_asetus = *Turbo_asetus_,
            .Ennätyksen_nollaus = *Ennätyksen_nollaus_,
            .Lo_petus = *Lo_petus_,
            .Vinkerpon_ohje = *Vinkerpon_ohje_,
            .Oh_jelmasta = *Oh_jelmasta_,
        },
        .form2 = Form2Controls { .form = *form2_window_, .Command1 = form2_ok_ },
        .form3 = SettingControls {
            .form = *form3_window_,
            .HScroll1 = *form3_bar_,
            .Label1 = *form3_label_,
            .Command1 = form3_ok_,
        },
        .form4 = SettingControls {
            .form = *form4_window_,
            .HScroll1 = *form4_bar_,
            .Label1 = *form4_label_,
            .Command1 = form4_ok_,
        },
        .splash = SplashControls { .form = *splash_window_, .Timer1 = *timers_[4] },
    });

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
    for (qt::QtWindow *w : { form2_window_.get(), splash_window_.get() })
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
    return static_cast<HelpWindow *>(form2_window_->widget());
}

SplashWindow *GameWindows::splash_window() const
{
    return static_cast<SplashWindow *>(splash_window_->widget());
}

// What reaches the game from the window system, beyond the controls' own events (which Forms
// wired): the main window's keys, activation and closing, and the ends from outside.
void GameWindows::connect_events()
{
    qt::QtWindow &form1 = *form1_window_;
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
