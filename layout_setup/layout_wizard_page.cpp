#include "layout_setup/layout_wizard_page.h"

#include "layout_setup/display_layout_wizard_advanced.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Asks for the whole page, so that the wizard shows it whole wherever the
// screen has room; on a shorter screen (a laptop's, below the cabling
// pictures) the page scrolls and the wizard's buttons stay in view.
class page_scroll_area : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

} // namespace

layout_wizard_page::layout_wizard_page(const QString &title, const QString &subTitle,
                                       display_layout_wizard_advanced *wizard)
    : QWizardPage(wizard)
    , m_wizard(wizard)
{
    setTitle(title);
    setSubTitle(subTitle);
    new QVBoxLayout(this);
}

void layout_wizard_page::addWidget(QWidget *content)
{
    // A view that scrolls itself (the summary's) needs no second scroll bar.
    if (qobject_cast<QAbstractScrollArea *>(content)) {
        layout()->addWidget(content);
        return;
    }
    auto *scroll = new page_scroll_area(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The page's own background shows through, as it did without the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    layout()->addWidget(scroll);
}

layout_wizard_answers layout_wizard_page::answers() const
{
    return m_wizard->answers();
}

void layout_wizard_page::resetFieldsToStart(const QList<QAbstractButton *> &choices)
{
    QList<QButtonGroup *> groups;
    QList<QAbstractButton *> loose;
    for (QAbstractButton *choice : choices) {
        QButtonGroup *group = choice->group();
        if (group && group->exclusive() && !groups.contains(group)) {
            groups.append(group);
            group->setExclusive(false);
        } else if (!group && choice->autoExclusive()) {
            loose.append(choice);
            choice->setAutoExclusive(false);
        }
    }
    QWizardPage::cleanupPage();
    for (QButtonGroup *group : groups)
        group->setExclusive(true);
    for (QAbstractButton *choice : loose)
        choice->setAutoExclusive(true);
}
