// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of one run, bound to the game. The windows are created hidden, wrapped in the
// toolkit's Qt adapters and given their design values; then the game is made on them and
// their events reach its handlers.
#pragma once

#include "core/forms.h"
#include "platform/qt/qt_board.hpp"
#include "platform/qt/qt_button.hpp"
#include "platform/qt/qt_desktop.hpp"
#include "platform/qt/qt_label.hpp"
#include "platform/qt/qt_menu_item.hpp"
#include "platform/qt/qt_scroll_bar.hpp"
#include "platform/qt/qt_services.hpp"
#include "platform/qt/qt_timer.hpp"
#include "platform/qt/qt_window.hpp"

#include <QPointer>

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

    qt::QtWindow &form1_window() { return *c_.form1; }
    qt::QtWindow &form2_window() { return *c_.form2; }
    qt::QtWindow &form3_window() { return *c_.form3; }
    qt::QtWindow &form4_window() { return *c_.form4; }
    qt::QtWindow &splash_window_adapter() { return *c_.splash; }
    qt::QtTimer &Timer1() { return *c_.Timer1; } // movement tick
    qt::QtTimer &Timer2() { return *c_.Timer2; } // mine countdown
    qt::QtTimer &Timer3() { return *c_.Timer3; } // idle decoration
    qt::QtTimer &Timer4() { return *c_.Timer4; } // game clock
    qt::QtTimer &splash_Timer1() { return *c_.splash_Timer1; }
    EndRequests &end_requests() { return *end_requests_; }

private:
    void connect_events();

    QPointer<MainWindow> main_;
    QPointer<SettingWindow> form3_, form4_;

    qt::QtServices services_;
    // The Qt adapters of the controls the game touches, under the names the wiring list
    // (platform/wiring.h) hands to the game.
    struct Controls {
        std::unique_ptr<qt::QtWindow> form1, form2, form3, form4, splash;
        qt::QtBoard *Shape1 = nullptr;
        std::unique_ptr<qt::QtLabel> Label1, Label2, Label6, Label7, Label8, Label10, Label11;
        std::unique_ptr<qt::QtTimer> Timer1, Timer2, Timer3, Timer4, splash_Timer1;
        std::unique_ptr<qt::QtMenuItem> Mii_na, Velmon_malli, Vai_keustaso, Turbo_asetus,
            Ennätyksen_nollaus, Lo_petus, Vinkerpon_ohje, Oh_jelmasta;
        qt::QtButton form2_Command1, form3_Command1, form4_Command1;
        std::unique_ptr<qt::QtScrollBar> form3_HScroll1, form4_HScroll1;
        std::unique_ptr<qt::QtLabel> form3_Label1, form4_Label1;
    } c_;
    std::unique_ptr<Toolkit> toolkit_;
    std::unique_ptr<Forms> forms_;
    // Ends from outside (signals, the session manager, the display gone, the main window
    // destroyed by another client) run the main window's unload handler.
    std::unique_ptr<EndRequests> end_requests_;
    std::unique_ptr<qt::desktop::DestroyWatch> main_destroyed_;
};

} // namespace vinkerpo::ui
