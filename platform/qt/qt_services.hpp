// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes, the beep, the random source and the rest that is not a control, on Qt.
#pragma once

#include "platform/mixing_random.h"
#include "platform/toolkit.h"

#include <string>
#include <string_view>

namespace vinkerpo::qt {

class QtServices final : public Services {
public:
    int message_box(std::string_view text, int flags, std::string_view title) override;
    void beep() override;
    void randomize() override;
    double rnd() override;
    std::string current_directory() override;
    void end_program() override;
    std::string decimal_separator() override;

    // The text as the box shows it: every carriage return, alone or before a line feed, becomes
    // a line break.
    static std::string box_text(std::string_view text);

    // The status end_program() ends the program with; 0 unless set.
    void set_exit_status(int status) { exit_status_ = status; }

private:
    MixingRandom random_;
    int exit_status_ = 0;
};

} // namespace vinkerpo::qt
