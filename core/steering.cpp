// SPDX-License-Identifier: GPL-3.0-or-later
// The four turns. Each one, allowed or not, rewrites three permissions: the opposite turn is
// barred and the two at right angles are opened. So a refused key still changes what the next
// key may do, which is how the worm has always steered; and two keys inside one tick can still
// turn it straight back.
#include "core/form1.h"

namespace vinkerpo {

void Form1::mene_ylos()
{
    if (saa_ylos == 1)
        suunta = -board::columns;
    saa_alas = 0;
    saa_vasen = 1;
    saa_oikea = 1;
}

void Form1::mene_oikealle()
{
    if (saa_oikea == 1)
        suunta = -1;
    saa_vasen = 0;
    saa_alas = 1;
    saa_ylos = 1;
}

void Form1::mene_alas()
{
    if (saa_alas == 1)
        suunta = board::columns;
    saa_ylos = 0;
    saa_vasen = 1;
    saa_oikea = 1;
}

void Form1::mene_vasemmalle()
{
    if (saa_vasen == 1)
        suunta = 1;
    saa_oikea = 0;
    saa_alas = 1;
    saa_ylos = 1;
}

} // namespace vinkerpo
