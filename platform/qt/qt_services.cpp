// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_services.hpp"

#include "platform/qt/qt_timer.hpp"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#ifdef VINKERPO_HAVE_CANBERRA
#include <canberra.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace vinkerpo::qt {

namespace {

QString from_utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Holds every QtTimer for as long as it lives.
class TimerHold {
public:
    TimerHold() { QtTimer::hold_all(true); }
    ~TimerHold() { QtTimer::hold_all(false); }
    TimerHold(const TimerHold &) = delete;
    TimerHold &operator=(const TimerHold &) = delete;
};

void desktop_beep()
{
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QApplication::beep(); }, Qt::QueuedConnection);
}

#ifdef VINKERPO_HAVE_CANBERRA
// The sound theme's bell, played by a thread of its own: connecting to the sound server can take
// its time or never succeed, and the game must not wait for it.
class Bell {
public:
    static Bell &instance()
    {
        // Never destroyed: the thread may still be waiting on it when the program ends.
        static Bell *bell = new Bell;
        return *bell;
    }

    void ring()
    {
        {
            const std::lock_guard lock(mutex_);
            ++pending_;
        }
        wake_.notify_one();
    }

private:
    Bell()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        ca_context *context = nullptr;
        bool ready = ca_context_create(&context) == CA_SUCCESS;
        if (ready) {
            // Through the desktop's sound server only (PulseAudio, or PipeWire speaking its
            // protocol). Where none runs, canberra's ALSA fallback would fill standard error
            // with ALSA's complaints; the desktop's own beep serves there instead.
            ca_context_set_driver(context, "pulse");
            ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Vinkerpo", nullptr);
            ready = ca_context_open(context) == CA_SUCCESS;
        }
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return pending_ > 0; });
                --pending_;
            }
            // The theme falls back from "bell-window-system" to "bell" by itself.
            const int played = ready
                ? ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell-window-system",
                    CA_PROP_EVENT_DESCRIPTION, "Vinkerpo", nullptr)
                : CA_ERROR_NOTAVAILABLE;
            if (played != CA_SUCCESS) {
                // No sound device or no theme: the desktop's own beep from now on, without
                // asking the sound system again every time.
                ready = false;
                desktop_beep();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    int pending_ = 0;
};
#endif

} // namespace

std::string QtServices::box_text(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            shown.push_back(text[i]);
            continue;
        }
        shown.push_back('\n');
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return shown;
}

int QtServices::message_box(std::string_view text, int flags, std::string_view title)
{
    const bool yes_no = (flags & 7) == msgbox::yes_no;
    // On the heap with a guard: the window it belongs to might be destroyed while it is open.
    QPointer<QMessageBox> box = new QMessageBox(QApplication::activeWindow());
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowTitle(title.empty() ? QStringLiteral("Vinkerpo") : from_utf8(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(from_utf8(box_text(text)));
    box->setIcon((flags & msgbox::stop_icon) ? QMessageBox::Critical : QMessageBox::NoIcon);

    QPushButton *first = nullptr;
    QPushButton *second = nullptr;
    if (yes_no) {
        first = box->addButton(QMessageBox::Yes);
        first->setText(QStringLiteral("&Kyllä"));
        second = box->addButton(QMessageBox::No);
        second->setText(QStringLiteral("&Ei"));
        box->setEscapeButton(second);
    } else {
        first = box->addButton(QMessageBox::Ok);
        box->setEscapeButton(first);
    }
    box->setDefaultButton((flags & msgbox::default_button2) && second ? second : first);

    bool yes = false;
    {
        const TimerHold hold;
        box->exec();
        if (box)
            yes = box->clickedButton() == first;
    }
    delete box.data();
    if (!yes_no)
        return msgbox::answer_ok;
    return yes ? msgbox::answer_yes : msgbox::answer_no;
}

void QtServices::beep()
{
#ifdef VINKERPO_HAVE_CANBERRA
    Bell::instance().ring();
#else
    QApplication::beep();
#endif
}

void QtServices::randomize()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    random_.mix(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

double QtServices::rnd()
{
    return random_.next();
}

std::string QtServices::current_directory()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

void QtServices::end_program()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(exit_status_);
}

std::string QtServices::decimal_separator()
{
    return QLocale::system().decimalPoint().toUtf8().toStdString();
}

} // namespace vinkerpo::qt
