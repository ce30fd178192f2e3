#pragma once

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest>

// Pointer input for widgets under test, with the button state spelled out
// (a move while dragging carries the held button).
namespace widget_input {

inline void mouse(QWidget &widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

inline void press(QWidget &widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(widget, QEvent::MouseButtonPress, pos, button, button);
}

inline void move(QWidget &widget, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    mouse(widget, QEvent::MouseMove, pos, Qt::NoButton, held);
}

inline void release(QWidget &widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// Press at |from|, move to |to| with the left button held, release there.
inline void drag(QWidget &widget, QPoint from, QPoint to)
{
    press(widget, from);
    move(widget, to, Qt::LeftButton);
    release(widget, to);
}

inline void click(QWidget &widget, QPoint pos)
{
    press(widget, pos);
    release(widget, pos);
}

inline void wheel(QWidget &widget, QPoint angleDelta)
{
    const QPointF pos(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent event(pos, QPointF(widget.mapToGlobal(pos.toPoint())), QPoint(), angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &event);
}

// What the wheel edits: combo boxes, spin boxes and sliders, but not scroll
// bars, which scroll.
inline bool edits_under_wheel(const QWidget &widget)
{
    return !qobject_cast<const QScrollBar *>(&widget)
        && (qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QAbstractSpinBox *>(&widget)
            || qobject_cast<const QAbstractSlider *>(&widget));
}

// What such an input shows.
inline QVariant value_of(const QWidget &input)
{
    if (auto *combo = qobject_cast<const QComboBox *>(&input))
        return combo->currentIndex();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(&input))
        return spin->text();
    return qobject_cast<const QAbstractSlider *>(&input)->value();
}

// A notch that moves such an input from where it stands: up, unless it is
// at that end. Up selects a combo box's item above.
inline int notch_that_moves(const QWidget &input)
{
    constexpr int kNotch = 120;
    bool at_top = false;
    if (auto *combo = qobject_cast<const QComboBox *>(&input))
        at_top = combo->currentIndex() <= 0;
    else if (auto *slider = qobject_cast<const QAbstractSlider *>(&input))
        at_top = slider->value() >= slider->maximum();
    else if (auto *spin = qobject_cast<const QSpinBox *>(&input))
        at_top = spin->value() >= spin->maximum();
    else if (auto *real = qobject_cast<const QDoubleSpinBox *>(&input))
        at_top = real->value() >= real->maximum();
    return at_top ? -kNotch : kNotch;
}

// An area around |widget| would scroll with the wheel, whatever else holds it.
inline bool inside_scroll_area(const QWidget &widget)
{
    for (const QWidget *outer = widget.parentWidget(); outer; outer = outer->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(outer))
            return true;
    }
    return false;
}

// One notch, as the window system delivers it: to the widget under the
// pointer at |target|'s centre, spontaneous, so that the wheel may focus
// what it passes over as well as edit it.
inline void turn_wheel_over(QWidget &target, int delta)
{
    QWidget *window = target.window();
    const QPoint centre = target.mapTo(window, target.rect().center());
    QWidget *under = window->childAt(centre);
    QVERIFY(under == &target || target.isAncestorOf(under));
    const QPointF local = under->mapFrom(window, centre);
    QWheelEvent event(local, QPointF(window->mapToGlobal(centre)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(under, &event);
}

// |widget|'s window active, with the focus on none of its widgets: where the
// wheel may give the focus, it does.
inline void activate_without_focus(QWidget &widget)
{
    // Without a window manager the window system gives its focus only when asked.
    widget.window()->activateWindow();
    QApplication::setActiveWindow(widget.window());
    QVERIFY(QTest::qWaitForWindowActive(widget.window()));
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
}

} // namespace widget_input
