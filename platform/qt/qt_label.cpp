#include "platform/qt/qt_toolkit.hpp"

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
    if (label_)
        label_->removeEventFilter(watcher_.get());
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
        publish();
}

void QtLabel::append_caption(std::string_view text)
{
    if (text.empty())
        return;
    caption_.append(text);
    stale_ = true;
    if (visible())
        publish();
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
    publish();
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
