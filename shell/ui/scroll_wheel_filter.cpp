#include "shell/ui/scroll_wheel_filter.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

namespace {

// Set on a dialog by wheel_edits_focused_inputs_only.
constexpr char kFocusedOnly[] = "tessaline_wheel_edits_focused_inputs_only";

// Scroll bars are how an area scrolls: they keep the wheel.
bool edits_under_wheel(const QWidget &widget)
{
    if (qobject_cast<const QScrollBar *>(&widget))
        return false;
    return qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QAbstractSpinBox *>(&widget)
        || qobject_cast<const QAbstractSlider *>(&widget);
}

// Inside a scroll area, or inside a dialog that writes to a display as its
// inputs change.
bool wheel_needs_focus(const QWidget &widget)
{
    for (const QWidget *outer = &widget; !outer->isWindow() && outer->parentWidget();) {
        outer = outer->parentWidget();
        if (qobject_cast<const QAbstractScrollArea *>(outer) || outer->property(kFocusedOnly).toBool())
            return true;
    }
    return false;
}

class scroll_wheel_filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !edits_under_wheel(*widget))
            return false;
        if (event->type() == QEvent::Polish) {
            // The wheel would focus them before any filter sees it.
            if (widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (widget->hasFocus() || !wheel_needs_focus(*widget))
            return false;
        // Unaccepted, the wheel goes on to the parents and so to any area.
        event->ignore();
        return true;
    }
};

} // namespace

void install_scroll_wheel_filter()
{
    static QPointer<QObject> installed; // goes with the application
    QCoreApplication *application = QCoreApplication::instance();
    if (installed || !application)
        return;
    installed = new scroll_wheel_filter(application);
    application->installEventFilter(installed);
}

void wheel_edits_focused_inputs_only(QWidget &dialog)
{
    dialog.setProperty(kFocusedOnly, true);
}
