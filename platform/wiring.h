// SPDX-License-Identifier: GPL-3.0-or-later
// The one list that hands a binding's controls to the structs the game's windows take, shared by
// both bindings. A binding keeps its controls under the names read here (the design's; the main
// window as form1, a dialog's controls prefixed by their window, form3_HScroll1), as the controls
// themselves or through pointers to them, and gets its Toolkit from wire().
#pragma once

#include "platform/toolkit.h"

#include <array>
#include <memory>
#include <string_view>
#include <type_traits>

namespace vinkerpo::wiring {

template<class T> T &control(T &c)
{
    return c;
}
template<class T> T &control(T *c)
{
    return *c;
}
template<class T> T &control(std::unique_ptr<T> &c)
{
    return *c;
}

template<class Controls> Toolkit wire(Services &services, Controls &c)
{
    return Toolkit {
        .services = services,
        .form1 = Form1Controls {
            .form = control(c.form1),
            .Shape1 = control(c.Shape1),
            .Label1 = control(c.Label1),
            .Label2 = control(c.Label2),
            .Label6 = control(c.Label6),
            .Label7 = control(c.Label7),
            .Label8 = control(c.Label8),
            .Label10 = control(c.Label10),
            .Label11 = control(c.Label11),
            .Timer1 = control(c.Timer1),
            .Timer2 = control(c.Timer2),
            .Timer3 = control(c.Timer3),
            .Timer4 = control(c.Timer4),
            .Mii_na = control(c.Mii_na),
            .Velmon_malli = control(c.Velmon_malli),
            .Vai_keustaso = control(c.Vai_keustaso),
            .Turbo_asetus = control(c.Turbo_asetus),
            .Ennätyksen_nollaus = control(c.Ennätyksen_nollaus),
            .Lo_petus = control(c.Lo_petus),
            .Vinkerpon_ohje = control(c.Vinkerpon_ohje),
            .Oh_jelmasta = control(c.Oh_jelmasta),
        },
        .form2 = Form2Controls {
            .form = control(c.form2),
            .Command1 = control(c.form2_Command1),
        },
        .form3 = SettingControls {
            .form = control(c.form3),
            .HScroll1 = control(c.form3_HScroll1),
            .Label1 = control(c.form3_Label1),
            .Command1 = control(c.form3_Command1),
        },
        .form4 = SettingControls {
            .form = control(c.form4),
            .HScroll1 = control(c.form4_HScroll1),
            .Label1 = control(c.form4_Label1),
            .Command1 = control(c.form4_Command1),
        },
        .splash = SplashControls {
            .form = control(c.splash),
            .Timer1 = control(c.splash_Timer1),
        },
    };
}

// The main window's menu items by their names, for what finds an item by the name the windows'
// description gives it: the desktop's menus, the page's clicks. The compiler finds a name here
// that the binding lacks; the tests find an item of the description missing here, or one here
// that the description lacks.
template<class Controls> auto menu_items(Controls &c)
{
    using Item = std::remove_reference_t<decltype(control(c.Mii_na))>;
    struct Entry {
        std::string_view name;
        Item &item;
    };
    return std::array {
        Entry { "Mii_na", control(c.Mii_na) },
        Entry { "Velmon_malli", control(c.Velmon_malli) },
        Entry { "Vai_keustaso", control(c.Vai_keustaso) },
        Entry { "Turbo_asetus", control(c.Turbo_asetus) },
        Entry { "Ennätyksen_nollaus", control(c.Ennätyksen_nollaus) },
        Entry { "Lo_petus", control(c.Lo_petus) },
        Entry { "Vinkerpon_ohje", control(c.Vinkerpon_ohje) },
        Entry { "Oh_jelmasta", control(c.Oh_jelmasta) },
    };
}

} // namespace vinkerpo::wiring
