/*
 * Extends QMessageBox with a countdown, placement on the left half of the screen and an optional
 * check box, each added into the box's own grid layout. The constructor builds these extras and
 * shows the first countdown text, exec starts the timer, and each tick rewrites the label and
 * counts down until a final tick accepts the box. QMessageBox rebuilds its grid when text, buttons
 * or icon change, so redoLayout must follow those calls to put the extras back.
 */
#include "shell/ui/my_custom_message_box.h"

#include "display_protocol/wait_service.h"
#include "shell/string_resource.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace {

constexpr qint64 kTickMs = 1000;

QGridLayout *grid_of(QWidget *widget)
{
    // Null when the layout is not a grid; callers then add no extras.
    return qobject_cast<QGridLayout *>(widget->layout());
}

} // namespace

MyCustomMessageBox::MyCustomMessageBox(QWidget *parent, int countdownSeconds, bool placeOnLeftHalf,
                                       bool showDontShowCheckBox)
    : QMessageBox(parent), m_timer(this), m_secondsLeft(countdownSeconds)
{
    if (!parent)
        setWindowIcon(QIcon(QStringLiteral(":/images/Resources/varkel icon.png")));
    // Zero seconds means no countdown at all: no timer connection, no label and no auto-close.
    if (m_secondsLeft != 0) {
        // A tick is a second of the operator's time; tests scale it down.
        m_timer.setSingleShot(false);
        m_timer.setInterval(wait_service::timer_interval_ms(kTickMs));
        connect(&m_timer, &QTimer::timeout, this, &MyCustomMessageBox::on_timeout);
    }
    if (placeOnLeftHalf)
        this->placeOnLeftHalf(parent);
    QGridLayout *grid = grid_of(this);
    if (showDontShowCheckBox && grid) {
        m_dontShowCheckBox = new QCheckBox(tr("Don't show this again"), this);
        addCheckBox(grid);
    }
    if (m_secondsLeft != 0 && grid) {
        m_countdownLabel = new QLabel(QStringLiteral(" "), this);
        // Takes the object name of QMessageBox's informative label, so style sheets aimed at that
        // name reach this label too.
        m_countdownLabel->setObjectName(QStringLiteral("qt_msgbox_informativelabel"));
        m_countdownLabel->setTextInteractionFlags(static_cast<Qt::TextInteractionFlags>(
            style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
        m_countdownLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_countdownLabel->setOpenExternalLinks(true);
        m_countdownLabel->setWordWrap(true);
        addCountdownLabel(grid);
    }
    // The first text stands before the box is shown.
    if (m_secondsLeft != 0)
        on_timeout();
}

MyCustomMessageBox::~MyCustomMessageBox() = default;

bool MyCustomMessageBox::isDontShowChecked() const
{
    return m_dontShowCheckBox && m_dontShowCheckBox->isChecked();
}

int MyCustomMessageBox::exec()
{
    if (m_secondsLeft != 0)
        m_timer.start();
    return QMessageBox::exec();
}

// With 60 seconds the constructor shows 60 and leaves 59, tick 59 shows 1 and leaves 0, and tick
// 60 accepts the box.
void MyCustomMessageBox::on_timeout()
{
    if (m_secondsLeft == 0) {
        m_timer.stop();
        QDialog::accept();
        return;
    }
    if (m_countdownLabel) {
        // The singular text is used for exactly one second.
        const int id = m_secondsLeft == 1 ? string_id::kClosesInOneSecond : string_id::kClosesInSeconds;
        m_countdownLabel->setText(string_resource(id).arg(m_secondsLeft));
    }
    --m_secondsLeft;
}

void MyCustomMessageBox::redoLayout()
{
    QGridLayout *grid = grid_of(this);
    if (!grid)
        return;
    // indexOf is negative only when a rebuild has dropped the widget, so calling this twice adds
    // nothing twice.
    if (m_countdownLabel && grid->indexOf(m_countdownLabel) < 0)
        addCountdownLabel(grid);
    if (m_dontShowCheckBox && grid->indexOf(m_dontShowCheckBox) < 0)
        addCheckBox(grid);
}

// Centred on the first quarter of the screen, top edge at half its height,
// so that the box leaves the wall view on the right visible.
void MyCustomMessageBox::placeOnLeftHalf(QWidget *parent)
{
    // A parentless box is placed on the primary screen.
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // A screen with zero width gives no usable geometry, so the box keeps its position.
    if (area.width() == 0)
        return;
    // On a 1920x1080 screen at the origin with a 400-wide frame: x = 0 + 480 - 200 = 280, y = 540.
    move(area.left() + area.width() / 4 - frameGeometry().width() / 2, area.top() + area.height() / 2);
}

void MyCustomMessageBox::addCheckBox(QGridLayout *grid)
{
    // Goes on a new last row spanning every column, under the buttons.
    grid->addWidget(m_dontShowCheckBox, grid->rowCount(), 0, 1, grid->columnCount());
}

void MyCustomMessageBox::addCountdownLabel(QGridLayout *grid)
{
    // Row 1, from column 1 across the remaining columns, leaving column 0 free.
    grid->addWidget(m_countdownLabel, 1, 1, 1, grid->columnCount() - 1);
}
