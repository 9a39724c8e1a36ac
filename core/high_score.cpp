// SPDX-License-Identifier: GPL-3.0-or-later
// The record between runs: read from vinkerpo.ini at load, written back when the program ends
// and when a game that beat it ends, removed by the record reset.
#include "core/form1.h"
#include "records/profile_file.h"

#include <cstdio>
#include <filesystem>
#include <new>

namespace vinkerpo {

namespace {
using record_entry::key_name;
using record_entry::section;

// The file in the working directory at load time. Joined with the platform's own separator: a
// root directory gives "/vinkerpo.ini".
std::string record_file_in(const std::string &directory)
{
    return (std::filesystem::path(directory) / "vinkerpo.ini").string();
}

} // namespace

// Allocates nothing, so that the line gets out when memory has run out too.
void tell_not_saved(const std::string &path, const char *reason)
{
    const records::FilePlace place = records::place_of(path);
    std::fprintf(stderr, "vinkerpo: ennätystä ei voitu tallentaa %s%s%s: %s\n", place.before,
        place.name, place.after, reason);
}

void Form1::read_record()
{
    // Nothing is told at load: a file that could not be read shows 0 like a missing one, and
    // every write reads the file again before it changes anything.
    try {
        ini_polku = record_file_in(s_.current_directory());
        ennatys = records::read_profile_int(section, key_name, 0, ini_polku).value;
    } catch (const std::bad_alloc &) {
        ennatys = 0;
    }
    c_.Label8.set_caption(std::to_string(ennatys));
}

bool Form1::write_record(const std::string &value)
{
    std::string reason;
    bool written = false;
    try {
        // A record is lowered only by the record reset: a higher one in the file, from another
        // game in the same directory or one that could not be read at load, stays. A reset whose
        // removal failed is carried through by the next write instead.
        written = reset_unsaved_
            ? records::WritePrivateProfileStringA(section, key_name, value, ini_polku, &reason)
            : records::write_higher_profile_value(section, key_name, value, ini_polku, &reason);
        if (!written)
            tell_not_saved(ini_polku, reason.c_str());
    } catch (const std::bad_alloc &) {
        tell_not_saved(ini_polku, "muisti loppui");
        return false;
    }
    if (written) {
        reset_unsaved_ = false;
        record_unsaved_ = false;
    }
    return written;
}

void Form1::save_record_and_end(const std::string &value)
{
    // The program ends whatever the write gave; a failure has been told on standard error.
    write_record(value);
    s_.end_program();
}

void Form1::Form_Unload()
{
    save_record_and_end(c_.Label8.caption());
}

void Form1::save_record()
{
    write_record(c_.Label8.caption());
}

void Form1::save_beaten_record()
{
    if (record_unsaved_)
        save_record();
}

void Form1::Lo_petus_Click()
{
    save_record_and_end(c_.Label8.caption());
}

void Form1::Ennätyksen_nollaus_Click()
{
    const int answer = s_.message_box("Oletko varma että haluat nollata ennätyksen ?",
        msgbox::yes_no | msgbox::stop_icon | msgbox::default_button2, "Enätyksen nollaus");
    if (answer != msgbox::answer_yes)
        return;
    ennatys = 0;
    c_.Label8.set_caption("0");
    record_unsaved_ = false;
    std::string reason;
    bool removed = false;
    try {
        removed = records::WritePrivateProfileStringA(
            section, key_name, std::nullopt, ini_polku, &reason);
        if (!removed)
            tell_not_saved(ini_polku, reason.c_str());
    } catch (const std::bad_alloc &) {
        tell_not_saved(ini_polku, "muisti loppui");
    }
    reset_unsaved_ = !removed;
}

} // namespace vinkerpo
