// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_label.hpp"

#include "platform/qt/qt_paint_counts.hpp"

#include <QEvent>
#include <QLabel>

namespace vinkerpo::qt {

// Brings the QLabel up to date when something other than set_visible shows it.
class QtLabel::ShowWatcher final : public QObject {
public:
    explicit ShowWatcher(QtLabel &owner)
        : owner_(owner)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShowToParent)
            owner_.publish();
        else if (event->type() == QEvent::Paint)
            ++PaintCounts::labels;
        return QObject::eventFilter(watched, event);
    }

private:
    QtLabel &owner_;
};

QtLabel::QtLabel(QLabel *label)
    : label_(label)
    , watcher_(std::make_unique<ShowWatcher>(*this))
{
    if (label) {
        caption_ = label->text().toStdString();
        label->installEventFilter(watcher_.get());
    }
}

QtLabel::~QtLabel()
{
    if (pacer_)
        pacer_->forget(this);
    if (label_) {
        label_->removeEventFilter(watcher_.get());
        label_->setUpdatesEnabled(true);
    }
}

const std::string &QtLabel::caption() const
{
    return caption_;
}

void QtLabel::set_caption(std::string text)
{
    if (text == caption_)
        return;
    caption_ = std::move(text);
    stale_ = true;
    if (visible())
        ask_for_paint();
}

void QtLabel::append_caption(std::string_view text)
{
    if (text.empty())
        return;
    caption_.append(text);
    stale_ = true;
    if (visible())
        ask_for_paint();
}

bool QtLabel::visible() const
{
    return label_ && !label_->isHidden();
}

void QtLabel::set_visible(bool shown)
{
    if (!label_)
        return;
    if (shown)
        publish();
    label_->setVisible(shown);
}

void QtLabel::refresh()
{
    if (!visible())
        return;
    repaint_ = true;
    ask_for_paint();
}

void QtLabel::ask_for_paint()
{
    QWidget *window = label_->window();
    if (!pacer_ || pacer_->parent() != window) {
        if (pacer_)
            pacer_->forget(this);
        pacer_ = FramePacer::of(window);
    }
    // The QLabel takes the text at once, for anything that reads it; only its paint waits for
    // the frame when the window has painted within the last one.
    if (!pacer_->open() && label_->updatesEnabled())
        label_->setUpdatesEnabled(false);
    publish();
    pacer_->request(this);
}

void QtLabel::present(bool at_once)
{
    if (!label_)
        return;
    // Enabling updates again repaints the label with the next paint of its window.
    if (!label_->updatesEnabled())
        label_->setUpdatesEnabled(true);
    publish();
    const bool repaint = repaint_;
    repaint_ = false;
    // Inside the handler that asked, the label paints before the handler goes on.
    if (repaint && at_once && visible())
        label_->repaint();
}

QLabel *QtLabel::widget() const
{
    return label_;
}

void QtLabel::publish()
{
    if (!stale_ || !label_)
        return;
    stale_ = false;
    label_->setText(QString::fromUtf8(caption_.data(), static_cast<qsizetype>(caption_.size())));
}

} // namespace vinkerpo::qt
