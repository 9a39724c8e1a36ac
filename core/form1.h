// SPDX-License-Identifier: GPL-3.0-or-later
// The main window Form1 and its procedures: the whole game.
//
// There is no model behind the board. What lies on a cell is its fill colour, the worm's path is
// the caption of the hidden label Label7, whether a game runs is read from Label6 and Timer1, and
// the game style is the check mark of a menu item. The procedures read and write those controls
// through the toolkit, exactly as the window's own event handlers would.
#pragma once

#include "core/speed.h"
#include "platform/key_codes.h"
#include "platform/toolkit.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vinkerpo {

// Cell numbers and their four-digit texts ("0041", "0700", "1400").
std::string four_digit_text(int n);
int cell_number(std::string_view four_digits);

// The last n characters (not bytes) of a UTF-8 text.
std::string last_characters(const std::string &text, std::size_t n);

// The record's entry in vinkerpo.ini, in the file's 8-bit code page ("Ennätys").
namespace record_entry {
inline constexpr std::string_view section = "Vinkerpo";
inline constexpr std::string_view key_name = "Enn\xE4tys";
} // namespace record_entry

// The one line a record write that failed prints on standard error, naming where the record
// goes (records::place_of: the file's path on a desktop) and the reason.
void tell_not_saved(const std::string &path, const char *reason);

class Form1 {
public:
    explicit Form1(const Toolkit &tk);
    Form1(const Form1 &) = delete;
    Form1 &operator=(const Form1 &) = delete;

    // Window events.
    void Form_Load();
    void Form_KeyDown(int keycode, int shift);
    void Form_GotFocus();
    void Form_Unload();
    // Writes the record display to the settings file without ending the program: the session
    // manager's save before a logout.
    void save_record();
    // The same, when the record display holds a record that the file has not had yet: the end
    // of a game that beat it.
    void save_beaten_record();

    // Timers.
    void Timer1_Timer(); // movement tick
    void Timer2_Timer(); // mine countdown
    void Timer3_Timer(); // idle decoration
    void Timer4_Timer(); // game clock

    // Menu items.
    void Mii_na_Click();
    void Velmon_malli_Click();
    void Vai_keustaso_Click();
    void Turbo_asetus_Click();
    void Ennätyksen_nollaus_Click();
    void Lo_petus_Click();
    void Vinkerpon_ohje_Click();
    void Oh_jelmasta_Click();

    // The game's own procedures.
    void putsaa();
    // Places a food. During the movement tick's eating step the head's new cell is passed as
    // `skip_cell` and refused as well; 0 (never drawn) refuses nothing more.
    void arvo_uusi(int skip_cell = 0);
    void arvo_miina();
    bool katso_seinä(); // true when it ended the game
    void loppu();
    void start_game(); // Ctrl: the game start
    void pause();
    void Turbo();
    void mene_ylos();
    void mene_oikealle();
    void mene_alas();
    void mene_vasemmalle();

    // Window-level variables, named as the game has always named them.
    std::int16_t suunta = 0; // step of the head each tick: -40 up, +40 down, -1 right, +1 left
    std::int16_t paikka = 0; // cell of the head
    std::int16_t kasvu = 0; // foods eaten this game: the worm's extra length
    std::int16_t pisteet = 0; // score
    std::int16_t miina_aika = 0; // mine countdown, seconds
    std::int16_t miinoja = 0; // size of the latest mine wave
    std::int16_t saa_ylos = 0, saa_alas = 0, saa_vasen = 0, saa_oikea = 0; // turns allowed
    std::int32_t askel = 0; // 4 x the ticks of this game: where the newest trail entry starts
    std::string hanta; // the trail entry the latest tail step cut
    std::int32_t jouto = 0; // idle decoration ticks
    std::int16_t tunnit = 0, minuutit = 0, sekunnit = 0; // game clock
    std::string ini_polku; // the settings file, fixed at load
    std::int32_t ennatys = 0; // record value for the settings file

private:
    bool another_cell_free(int skip_cell) const; // a cell other than `skip_cell` could take a food
    void read_record(); // the last steps of loading: path and record
    void save_record_and_end(const std::string &value);
    bool write_record(const std::string &value); // false, told on standard error, when it failed

    Toolkit tk_;
    Services &s_;
    Form1Controls &c_;
    bool record_unsaved_ = false; // the record display holds a record the file has not had yet
    bool reset_unsaved_ = false; // a record reset whose removal from the file failed
};

} // namespace vinkerpo
