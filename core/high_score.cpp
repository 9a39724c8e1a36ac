// SPDX-License-Identifier: GPL-3.0-or-later
// The record between runs: read from vinkerpo.ini at load, written back when the program ends,
// removed by the record reset.
#include "core/form1.h"
#include "records/profile_file.h"

#include <cstdio>
#include <filesystem>

namespace vinkerpo {

namespace {
constexpr std::string_view section = "Vinkerpo";
constexpr std::string_view key_name = "Enn\xE4tys"; // "Ennätys" in the file's 8-bit code page

// The file in the working directory at load time. Joined with the platform's own separator: a
// root directory gives "/vinkerpo.ini".
std::string record_file_in(const std::string &directory)
{
    return (std::filesystem::path(directory) / "vinkerpo.ini").string();
}

void write_record_entry(const std::string &path, std::optional<std::string_view> value)
{
    std::string reason;
    if (!records::WritePrivateProfileStringA(section, key_name, value, path, &reason))
        std::fprintf(stderr, "vinkerpo: ennätystä ei voitu tallentaa tiedostoon %s: %s\n",
            path.c_str(), reason.c_str());
}
} // namespace

void Form1::read_record()
{
    ini_polku = record_file_in(s_.current_directory());
    ennatys = records::GetPrivateProfileIntA(section, key_name, 0, ini_polku);
    c_.Label8.set_caption(std::to_string(ennatys));
}

void Form1::save_record_and_end(const std::string &value)
{
    // The program ends whatever the write gave; a failure has been told on standard error.
    write_record_entry(ini_polku, value);
    s_.end_program();
}

void Form1::Form_Unload()
{
    save_record_and_end(c_.Label8.caption());
}

void Form1::save_record()
{
    write_record_entry(ini_polku, c_.Label8.caption());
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
    write_record_entry(ini_polku, std::nullopt);
}

} // namespace vinkerpo
