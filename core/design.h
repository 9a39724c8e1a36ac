// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as designed: captions, intervals and start values that every binding creates the
// controls with. The Qt windows and the in-memory windows both take them from here.
#pragma once

#include "core/speed.h"
#include "platform/toolkit.h"
#include "platform/version.h"

#include <string_view>

namespace vinkerpo::design {

inline constexpr std::string_view product_title = "Vinkerpo " VINKERPO_VERSION;
// The design title: the product title and 26 blanks, 38 characters.
inline constexpr std::string_view form1_title
    = "Vinkerpo " VINKERPO_VERSION "                          ";

// Label6, instructions. The runs of blanks put each phrase on a line of its own at the label's
// width.
inline constexpr std::string_view label6_caption
    = "  Paina Ctrl aloittaaksesi peli.        Ohjaa matoa nuolinäppäimillä     F7 lopettaa pelin"
      "                        Turbo välilyöntinäppäin              Tauko P-näppäin";
// The mine countdown's start in seconds: after load and after a game over, and again once a wave
// has been placed. Label1 shows it until the countdown's first tick.
inline constexpr int mine_countdown_start = 5;
static_assert(mine_countdown_start >= 0 && mine_countdown_start <= 9, "the caption is one digit");
inline constexpr char label1_text[] = { static_cast<char>('0' + mine_countdown_start), '\0' };
inline constexpr std::string_view label1_caption = label1_text;
inline constexpr std::string_view label2_caption = "0";
inline constexpr std::string_view label3_caption = " Pisteet       ";
inline constexpr std::string_view label4_caption = "Miina";
inline constexpr std::string_view label5_caption = "Piste";
inline constexpr std::string_view label7_caption = "0700";
inline constexpr std::string_view label8_caption = "0";
inline constexpr std::string_view label9_caption = "Ennätys";
inline constexpr std::string_view label10_caption = "Aika    ";
inline constexpr std::string_view label11_caption = "Turbo";

// The settings at the start: the difficulty level and the turbo interval in ms; the bars' limits
// are in platform/scroll_ranges.h.
inline constexpr int form3_value = 5, form4_value = 1;

// The movement tick starts at the start level's interval, 50 ms.
inline constexpr int timer1_interval = interval_for_level(form3_value);
inline constexpr int timer2_interval = 1000;
inline constexpr int timer3_interval = 100;
inline constexpr int timer4_interval = 1000;
inline constexpr int splash_timer_interval = 15;

inline constexpr std::string_view form2_title = "Ohje";
inline constexpr std::string_view form3_title = "Valitse vaikeustaso 1-20";
inline constexpr std::string_view form4_title = "Turbo";

// Help window texts.
inline constexpr std::string_view form2_label3 = "VELMO MATO";
inline constexpr std::string_view form2_label1
    = "Ohjaa matoa nuolinäppäimillä ja yritä osua sinisiin neliöihin, joista saat aina yhden "
      "pisteen. Mato kasvaa aina  lisää pituutta kun saat pisteen. Varo törmäämästä seiniin sekä "
      "madon kylkeen.";
inline constexpr std::string_view form2_label4 = "MIINA MATO";
inline constexpr std::string_view form2_label2
    = "Samat metkut kun edellä, mutta sinulla on 5 sek. aikaa osua siniseen neliöön, jonka "
      "jälkeen ilmestyy miinoja joihin törmätessä peli loppuu.";
// The help's seconds are the mine countdown's start.
static_assert(form2_label2.substr(form2_label2.find(" sek.") - 1, 1) == label1_caption);
inline constexpr std::string_view form2_label5 = "NÄPPÄIMET";
inline constexpr std::string_view form2_label6
    = "Ctrl           = Pelin käynnistys P             = Tauko               Välilyönti  = "
      "Turbonäppäin  F7            = Pelin lopetus";

// Splash window texts.
inline constexpr std::string_view splash_product = "Vinkerpo";
inline constexpr std::string_view splash_platform = "Versio " VINKERPO_VERSION;
inline constexpr std::string_view splash_credit = "Vinkerpon tekijät";

// Sizes in twips.
inline constexpr int splash_client_width = 4815, splash_client_height = 3285;

// Gives every control its design value: captions, visibility, intervals, enabled flags, check
// marks, scroll values and cell colours. Of the windows, the main window gets its design title,
// and the two settings windows are made, hidden, since they hold their settings from the start.
void apply(const Toolkit &tk);

} // namespace vinkerpo::design
