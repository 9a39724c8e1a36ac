// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of one run, bound to the game. The windows are created hidden, wrapped in the
// toolkit's Qt adapters and given their design values; then the game is made on them and
// their events reach its handlers.
#pragma once

#include "core/forms.h"
#include "platform/qt/qt_desktop.hpp"
#include "platform/qt/qt_toolkit.hpp"

#include <QPointer>

#include <array>
#include <memory>

namespace vinkerpo::ui {

class EndRequests;
class HelpWindow;
class MainWindow;
class SettingWindow;
class SplashWindow;

class GameWindows {
public:
    GameWindows();
    ~GameWindows();
    GameWindows(const GameWindows &) = delete;
    GameWindows &operator=(const GameWindows &) = delete;

    // The load sequence of the main window: it hides the main window and shows the splash.
    // Timer ticks come once the event loop runs.
    void start();

    Forms &forms() { return *forms_; }
    const Toolkit &toolkit() const { return *toolkit_; }

    MainWindow *main_window() const;
    SettingWindow *difficulty_window() const;
    SettingWindow *turbo_window() const;
    // The help window and the splash exist only while loaded.
    HelpWindow *help_window() const;
    SplashWindow *splash_window() const;

    qt::QtWindow &form1_window() { return *form1_window_; }
    qt::QtWindow &form2_window() { return *form2_window_; }
    qt::QtWindow &form3_window() { return *form3_window_; }
    qt::QtWindow &form4_window() { return *form4_window_; }
    qt::QtWindow &splash_window_adapter() { return *splash_window_; }
    qt::QtTimer &Timer1() { return *timers_[0]; } // movement tick
    qt::QtTimer &Timer2() { return *timers_[1]; } // mine countdown
    qt::QtTimer &Timer3() { return *timers_[2]; } // idle decoration
    qt::QtTimer &Timer4() { return *timers_[3]; } // game clock
    qt::QtTimer &splash_Timer1() { return *timers_[4]; }
    EndRequests &end_requests() { return *end_requests_; }

private:
    void connect_events();

    QPointer<MainWindow> main_;
    QPointer<SettingWindow> form3_, form4_;

    qt::QtServices services_;
    std::unique_ptr<qt::QtWindow> form1_window_, form2_window_, form3_window_, form4_window_,
        splash_window_;
    // Form1's labels that the game touches (Label1, Label2, Label6, Label7, Label8, Label10 and
    // Label11), each at its own number.
    std::array<std::unique_ptr<qt::QtLabel>, 12> form1_labels_;
    std::array<std::unique_ptr<qt::QtTimer>, 5> timers_;
    std::unique_ptr<qt::QtMenuItem> Mii_na_, Velmon_malli_, Vai_keustaso_, Turbo_asetus_,
        Ennätyksen_nollaus_, Lo_petus_, Vinkerpon_ohje_, Oh_jelmasta_;
    qt::QtButton form2_ok_, form3_ok_, form4_ok_;
    std::unique_ptr<qt::QtScrollBar> form3_bar_, form4_bar_;
    std::unique_ptr<qt::QtLabel> form3_label_, form4_label_;
    std::unique_ptr<Toolkit> toolkit_;
    std::unique_ptr<Forms> forms_;
    // Ends from outside (signals, the session manager, the display gone, the main window
    // destroyed by another client) run the main window's unload handler.
    std::unique_ptr<EndRequests> end_requests_;
    std::unique_ptr<qt::desktop::DestroyWatch> main_destroyed_;
};

} // namespace vinkerpo::ui
