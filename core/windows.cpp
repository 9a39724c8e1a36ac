// Loading the main window, its focus and dialog handlers, the dialogs and the splash.
#include "core/form1.h"

#include <cmath>
#include <cstdlib>

#ifndef VINKERPO_EMAIL
#define VINKERPO_EMAIL "vinkerpo@example.org"
#endif
#ifndef VINKERPO_WEB
#define VINKERPO_WEB "https://vinkerpo.example.org/"
#endif

namespace vinkerpo {

Form1::Form1(const Toolkit &tk)
    : tk_(tk)
    , s_(tk_.services)
    , c_(tk_.form1)
{ }

void Form1::Form_Load()
{
    minuutit = 0;
    tunnit = 0;
    c_.form.set_visible(false);
    tk_.splash.form.show();
    for (int n = board::first_cell; n <= board::last_cell; ++n)
        c_.Shape1.make_plain(n);
    saa_alas = 1;
    saa_oikea = 0;
    saa_ylos = 1;
    saa_vasen = 1;
    arvo_uusi();
    miina_aika = 5;
    suunta = 1;
    paikka = 700;
    read_record();
}

void Form1::Form_GotFocus()
{
    // A click on the main window puts every dialog away without applying anything.
    tk_.form2.form.hide();
    tk_.form3.form.hide();
    tk_.form4.form.hide();
}

void Form1::Vai_keustaso_Click()
{
    tk_.form3.form.show();
}
void Form1::Turbo_asetus_Click()
{
    tk_.form4.form.show();
}
void Form1::Vinkerpon_ohje_Click()
{
    tk_.form2.form.show();
}

void Form1::Oh_jelmasta_Click()
{
    s_.message_box("Kommentteja osoitteeseen:\r\re-mail " VINKERPO_EMAIL "\r" VINKERPO_WEB,
        msgbox::ok_only, "");
}

Form2::Form2(Form2Controls c)
    : c_(c)
{ }

void Form2::Command1_Click()
{
    c_.form.unload();
}

Form3::Form3(SettingControls c, Timer &form1_timer1)
    : c_(c)
    , movement_(form1_timer1)
{ }

void Form3::HScroll1_Change()
{
    c_.Label1.set_caption(std::to_string(c_.HScroll1.value()));
}

void Form3::Command1_Click()
{
    // The level is taken from the label, which every change of the scroll bar rewrites.
    const double level = std::strtod(c_.Label1.caption().c_str(), nullptr);
    movement_.set_interval(interval_for_level(level));
    c_.form.hide();
}

Form4::Form4(SettingControls c)
    : c_(c)
{ }

void Form4::HScroll1_Change()
{
    c_.Label1.set_caption(std::to_string(c_.HScroll1.value()));
}

// The turbo interval takes effect only at the next turbo key press.
void Form4::Command1_Click()
{
    c_.form.hide();
}

frmSplash::frmSplash(SplashControls c, Window &form1, Services &s)
    : c_(c)
    , form1_(form1)
    , s_(s)
{ }

void frmSplash::Timer1_Timer()
{
    kutistus -= 10;
    splash_laskuri += 1;
    // Each tick works from the height the window really has, so the window system's rounding to
    // whole pixels carries into the next tick.
    const int h = c_.form.height();
    if (h <= 200) {
        s_.beep();
        c_.form.unload();
        c_.Timer1.set_enabled(false);
        form1_.set_visible(true);
        return;
    }
    if (splash_laskuri > 80)
        c_.form.set_height(h + kutistus + 800);
}

Forms::Forms(const Toolkit &tk)
    : form1(tk)
    , form2(tk.form2)
    , form3(tk.form3, tk.form1.Timer1)
    , form4(tk.form4)
    , splash(tk.splash, tk.form1.form, tk.services)
{
    tk.form1.Timer1.on_tick([this] { form1.Timer1_Timer(); });
    tk.form1.Timer2.on_tick([this] { form1.Timer2_Timer(); });
    tk.form1.Timer3.on_tick([this] { form1.Timer3_Timer(); });
    tk.form1.Timer4.on_tick([this] { form1.Timer4_Timer(); });
    tk.form3.HScroll1.on_change([this] { form3.HScroll1_Change(); });
    tk.form4.HScroll1.on_change([this] { form4.HScroll1_Change(); });
    tk.splash.Timer1.on_tick([this] { splash.Timer1_Timer(); });
}

} // namespace vinkerpo
