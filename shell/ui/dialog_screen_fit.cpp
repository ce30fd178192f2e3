#include "shell/ui/dialog_screen_fit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPair>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>
#include <QWizard>

#include <algorithm>

namespace {

// Asks for its whole content, so that a dialog whose body scrolls still opens
// at its form's own size wherever the screen has room for it.
class form_scroll_area : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return (widget() ? widget()->sizeHint() : QScrollArea::sizeHint()) + QSize(frame, frame);
    }
};

bool is_button(const QWidget *widget)
{
    return qobject_cast<const QDialogButtonBox *>(widget) || qobject_cast<const QAbstractButton *>(widget);
}

// What may stand beside the buttons in their row: a spacer or a status label.
bool beside_buttons(QLayoutItem &item)
{
    return item.spacerItem() || qobject_cast<QLabel *>(item.widget());
}

// A button box or a button, or a layout of them beside labels and spacers.
bool is_button_row(QLayoutItem &item)
{
    if (QWidget *widget = item.widget())
        return is_button(widget);
    QLayout *layout = item.layout();
    if (!layout)
        return false;
    bool any_button = false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem &child = *layout->itemAt(i);
        if (is_button_row(child))
            any_button = true;
        else if (!beside_buttons(child))
            return false;
    }
    return any_button;
}

// The widgets that change parent when |item| moves to another widget's layout.
void collect_moving_widgets(QLayoutItem &item, QList<QPointer<QWidget>> &shown)
{
    if (QWidget *widget = item.widget()) {
        if (!widget->isHidden())
            shown << widget;
    } else if (QLayout *layout = item.layout()) {
        for (int i = 0; i < layout->count(); ++i)
            collect_moving_widgets(*layout->itemAt(i), shown);
    }
}

struct grid_place
{
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
};

// Adds |item| (taken from another layout) to |to|; widgets and nested
// layouts go over to |to|'s widget.
void add_to_box(QBoxLayout &to, QLayoutItem *item, int stretch)
{
    if (QWidget *widget = item->widget()) {
        const Qt::Alignment alignment = item->alignment();
        delete item;
        to.addWidget(widget, stretch, alignment);
    } else if (QLayout *layout = item->layout()) {
        to.addLayout(layout, stretch);
    } else {
        to.addItem(item);
        to.setStretch(to.count() - 1, stretch);
    }
}

void add_to_grid(QGridLayout &to, QLayoutItem *item, const grid_place &at)
{
    const Qt::Alignment alignment = item->alignment();
    if (QWidget *widget = item->widget()) {
        delete item;
        to.addWidget(widget, at.row, at.column, at.rows, at.columns, alignment);
    } else if (QLayout *layout = item->layout()) {
        to.addLayout(layout, at.row, at.column, at.rows, at.columns, alignment);
    } else {
        to.addItem(item, at.row, at.column, at.rows, at.columns, alignment);
    }
}

QScrollArea *new_body_scroll_area(QDialog &dialog, QWidget *body)
{
    auto *scroll = new form_scroll_area(&dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    return scroll;
}

// Moves the items before the closing button rows of |top| into a scrolling
// body; false when there is nothing but buttons.
bool wrap_box(QDialog &dialog, QBoxLayout &top, QList<QPointer<QWidget>> &shown)
{
    int first_button_row = top.count();
    while (first_button_row > 0 && is_button_row(*top.itemAt(first_button_row - 1)))
        --first_button_row;
    if (first_button_row == 0)
        return false;
    auto *body = new QWidget;
    auto *inner = new QBoxLayout(top.direction(), body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(top.spacing());
    for (int i = 0; i < first_button_row; ++i) {
        collect_moving_widgets(*top.itemAt(0), shown);
        const int stretch = top.stretch(0);
        add_to_box(*inner, top.takeAt(0), stretch);
    }
    QScrollArea *scroll = new_body_scroll_area(dialog, body);
    top.insertWidget(0, scroll, 1);
    shown << scroll;
    return true;
}

// The same for a grid: its bottom row stays when it holds the buttons.
bool wrap_grid(QDialog &dialog, QGridLayout &top, QList<QPointer<QWidget>> &shown)
{
    QList<QPair<QLayoutItem *, grid_place>> items;
    int last_row = 0;
    for (int i = 0; i < top.count(); ++i) {
        grid_place at;
        top.getItemPosition(i, &at.row, &at.column, &at.rows, &at.columns);
        items.append({top.itemAt(i), at});
        last_row = std::max(last_row, at.row + at.rows - 1);
    }
    bool bottom_row_is_buttons = false;
    for (const auto &entry : items) {
        if (entry.second.row + entry.second.rows - 1 != last_row)
            continue;
        if (entry.second.rows != 1 || !(is_button_row(*entry.first) || beside_buttons(*entry.first))) {
            bottom_row_is_buttons = false;
            break;
        }
        bottom_row_is_buttons = bottom_row_is_buttons || is_button_row(*entry.first);
    }
    const int body_rows = bottom_row_is_buttons ? last_row : last_row + 1;
    if (body_rows == 0)
        return false;
    auto *body = new QWidget;
    auto *inner = new QGridLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setHorizontalSpacing(top.horizontalSpacing());
    inner->setVerticalSpacing(top.verticalSpacing());
    const int columns = top.columnCount();
    for (int column = 0; column < columns; ++column) {
        inner->setColumnStretch(column, top.columnStretch(column));
        inner->setColumnMinimumWidth(column, top.columnMinimumWidth(column));
    }
    for (int row = 0; row < body_rows; ++row) {
        inner->setRowStretch(row, top.rowStretch(row));
        inner->setRowMinimumHeight(row, top.rowMinimumHeight(row));
    }
    QList<QPair<QLayoutItem *, grid_place>> buttons;
    for (const auto &entry : items) {
        QLayoutItem *item = top.takeAt(top.indexOf(entry.first));
        if (entry.second.row < body_rows) {
            collect_moving_widgets(*item, shown);
            add_to_grid(*inner, item, entry.second);
        } else {
            buttons.append({item, entry.second});
        }
    }
    for (int row = 0; row < top.rowCount(); ++row) {
        top.setRowStretch(row, 0);
        top.setRowMinimumHeight(row, 0);
    }
    QScrollArea *scroll = new_body_scroll_area(dialog, body);
    top.addWidget(scroll, 0, 0, 1, std::max(columns, 1));
    top.setRowStretch(0, 1);
    shown << scroll;
    for (auto &entry : buttons)
        add_to_grid(top, entry.first, {1, entry.second.column, 1, entry.second.columns});
    return true;
}

// Puts the body of |dialog|'s form in a scroll area; false when the form has
// no layout of a kind this knows.
bool wrap_body(QDialog &dialog)
{
    QList<QPointer<QWidget>> shown;
    bool wrapped = false;
    if (auto *box = qobject_cast<QBoxLayout *>(dialog.layout()))
        wrapped = wrap_box(dialog, *box, shown);
    else if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        wrapped = wrap_grid(dialog, *grid, shown);
    // A widget that changes parent is hidden; those shown before show again.
    for (const QPointer<QWidget> &widget : shown) {
        if (widget)
            widget->show();
    }
    return wrapped;
}

bool fits(const QSize &size, const QSize &room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

class dialog_screen_fit : public QObject
{
public:
    explicit dialog_screen_fit(QDialog &dialog) : QObject(&dialog), m_dialog(dialog)
    {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Show && !event->spontaneous())
            fit();
        return false;
    }

private:
    void fit()
    {
        const QRect room = free_screen_room(m_dialog);
        if (room.isEmpty())
            return;
        // A wizard's pages are its own: it is only made smaller.
        // What the form's layout needs counts too where the dialog's own
        // minimum was set lower.
        const QSize needed = m_dialog.minimumSize().expandedTo(m_dialog.minimumSizeHint());
        if (!m_wrapped && !qobject_cast<QWizard *>(&m_dialog) && !fits(needed, room.size()))
            wrap();
        m_dialog.resize(m_dialog.size().boundedTo(room.size()).expandedTo(m_dialog.minimumSize()));
        // Placed by the dialog itself (a centred dialog is placed after this).
        if (m_dialog.testAttribute(Qt::WA_Moved)) {
            const QMargins frame = window_frame(m_dialog);
            const QPoint inside = m_dialog.pos() + QPoint(frame.left(), frame.top());
            const QPoint kept = corner_inside(inside, m_dialog.size(), room);
            if (kept != inside)
                m_dialog.move(kept - QPoint(frame.left(), frame.top()));
        }
    }

    void wrap()
    {
        QLayout *top = m_dialog.layout();
        if (!top)
            return;
        // A form fixed to its size keeps that size as its largest.
        const bool fixed = m_dialog.minimumSize() == m_dialog.maximumSize()
                           || top->sizeConstraint() == QLayout::SetFixedSize;
        // Room for the scroll bar beside the body.
        const int bar = m_dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_dialog);
        const QSize natural =
            m_dialog.size().expandedTo(m_dialog.minimumSize()).expandedTo(m_dialog.minimumSizeHint()) + QSize(bar, 0);
        if (!wrap_body(m_dialog))
            return;
        m_wrapped = true;
        if (top->sizeConstraint() == QLayout::SetFixedSize)
            top->setSizeConstraint(QLayout::SetDefaultConstraint);
        m_dialog.setMinimumSize(0, 0);
        m_dialog.setMaximumSize(fixed ? natural : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        top->activate();
        m_dialog.resize(natural.expandedTo(top->sizeHint()).boundedTo(m_dialog.maximumSize()));
    }

    QDialog &m_dialog;
    bool m_wrapped = false;
};

} // namespace

QPoint corner_inside(const QPoint &corner, const QSize &size, const QRect &area)
{
    return QPoint(qMax(area.left(), qMin(corner.x(), area.right() + 1 - size.width())),
                  qMax(area.top(), qMin(corner.y(), area.bottom() + 1 - size.height())));
}

QMargins window_frame(const QWidget &window)
{
    // The window's own frame once it has had one, else the frame of the
    // window it belongs to: one window manager frames both alike.
    const QWidget *parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    for (const QWidget *framed : {&window, parent}) {
        if (framed && framed->windowHandle() && !framed->windowHandle()->frameMargins().isNull())
            return framed->windowHandle()->frameMargins();
    }
    return kAssumedWindowFrame;
}

QRect free_screen_room(const QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect();
    return screen->availableGeometry().marginsRemoved(window_frame(window));
}

void fit_dialog_to_screen(QDialog &dialog)
{
    new dialog_screen_fit(dialog);
}
