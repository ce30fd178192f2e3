/*
 * Builds every message box through run_box, which fills a MyCustomMessageBox from a box_content,
 * runs it modally and copies the check box's state back. The public functions differ only in the
 * content they pass in: the buttons, the details, and for an error the text and icon from
 * error_code_message_id plus an optional voice prompt.
 */
#include "shell/ui/message_boxes.h"

#include "shell/string_resource.h"
#include "shell/ui/error_messages.h"
#include "shell/ui/my_custom_message_box.h"
#include "shell/ui/voice_prompts.h"

#include <functional>

namespace {

constexpr int kCountdownSeconds = 60;

struct box_content {
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::Icon icon;
    QString details;
};

int run_box(QWidget *parent, const box_content &content, bool *dontShow, bool countdown,
            bool placeOnLeftHalf, const std::function<void()> &beforeShowing = {})
{
    // The check box is offered only when dontShow is given and true on entry; zero seconds means
    // the box never closes by itself.
    MyCustomMessageBox box(parent, countdown ? kCountdownSeconds : 0, placeOnLeftHalf, dontShow && *dontShow);
    box.setWindowTitle(string_resource(string_id::kApplicationName));
    box.setText(content.text);
    box.setStandardButtons(content.buttons);
    box.setDefaultButton(content.defaultButton);
    box.setIcon(content.icon);
    if (!content.details.isEmpty())
        box.setDetailedText(content.details);
    // Setting text, buttons and icon rebuilds the grid, so the countdown label and check box go
    // back in only after all of those are set.
    box.redoLayout();
    // Runs after the layout is done and before exec blocks, so a prompt starts just as the box
    // opens.
    if (beforeShowing)
        beforeShowing();
    const int result = box.exec();
    // Written back however the box closed, including when the countdown accepts it.
    if (dontShow)
        *dontShow = box.isDontShowChecked();
    return result;
}

} // namespace

int show_message_box(QWidget *parent, const QString &text, bool *dontShow,
                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                     QMessageBox::Icon icon, bool countdown, bool placeOnLeftHalf)
{
    return run_box(parent, {text, buttons, defaultButton, icon, QString()}, dontShow, countdown, placeOnLeftHalf);
}

int show_notice_box(QWidget *parent, const QString &text, bool *dontShow, QMessageBox::Icon icon,
                    bool countdown, bool placeOnLeftHalf)
{
    return run_box(parent, {text, QMessageBox::Ok, QMessageBox::Ok, icon, QString()}, dontShow, countdown,
                   placeOnLeftHalf);
}

int show_detailed_notice_box(QWidget *parent, const QString &text, const QString &details,
                             QMessageBox::Icon icon)
{
    return run_box(parent, {text, QMessageBox::Ok, QMessageBox::Ok, icon, details}, nullptr, false, false);
}

void show_error_message(QWidget *parent, int code, bool playPrompt, bool countdown, bool placeOnLeftHalf)
{
    // Critical with a single Ok button is the default; error_code_message_id then sets the text
    // and may change the icon.
    box_content content{QString(), QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Critical, QString()};
    error_code_message_id(code, content.text, content.icon);
    run_box(parent, content, nullptr, countdown, placeOnLeftHalf, [playPrompt] {
        if (playPrompt)
            play_voice_prompt(kVoicePromptError);
    });
}
