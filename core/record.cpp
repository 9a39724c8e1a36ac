// The record between runs: read from vinkerpo.ini at load, written back when the program ends,
// removed by the record reset.
#include "core/form1.h"
#include "records/profile_file.h"

#include <cstdio>
#include <filesystem>

namespace vinkerpo {

namespace {
constexpr std::string_view osio = "Vinkerpo";
constexpr std::string_view avain = "Enn\xE4tys"; // "Ennätys" in the file's 8-bit code page

// The file in the working directory at load time. Joined with the platform's own separator: a
// root directory gives "/vinkerpo.ini".
std::string asetustiedosto(const std::string &hakemisto)
{
    return (std::filesystem::path(hakemisto) / "vinkerpo.ini").string();
}

void kirjoita(const std::string &polku, std::optional<std::string_view> arvo)
{
    std::string syy;
    if (!records::WritePrivateProfileStringA(osio, avain, arvo, polku, &syy))
        std::fprintf(stderr, "vinkerpo: ennätystä ei voitu tallentaa tiedostoon %s: %s\n",
            polku.c_str(), syy.c_str());
}
} // namespace

void Form1::lue_ennätys()
{
    ini_polku = asetustiedosto(s_.current_directory());
    ennatys = records::GetPrivateProfileIntA(osio, avain, 0, ini_polku);
    c_.Label8.set_caption(std::to_string(ennatys));
}

void Form1::tallenna_ja_lopeta(const std::string &arvo)
{
    // The program ends whatever the write gave; a failure has been told on standard error.
    kirjoita(ini_polku, arvo);
    s_.end_program();
}

void Form1::Form_Unload()
{
    tallenna_ja_lopeta(c_.Label8.caption());
}

void Form1::save_record()
{
    kirjoita(ini_polku, c_.Label8.caption());
}

void Form1::Lo_petus_Click()
{
    tallenna_ja_lopeta(c_.Label8.caption());
}

void Form1::Ennätyksen_nollaus_Click()
{
    const int vastaus = s_.message_box("Oletko varma että haluat nollata ennätyksen ?",
        msgbox::yes_no | msgbox::stop_icon | msgbox::default_button2, "Enätyksen nollaus");
    if (vastaus != msgbox::answer_yes)
        return;
    ennatys = 0;
    c_.Label8.set_caption("0");
    kirjoita(ini_polku, std::nullopt);
}

} // namespace vinkerpo
