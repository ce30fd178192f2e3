/*
 * Fills a status code's message text from the code table and changes the icon to a warning for one
 * code only.
 */
#include "shell/ui/error_messages.h"

#include "shell/error_code_table.h"

namespace {

constexpr int kCancelledByOperator = -1005;

} // namespace

void error_code_message_id(int code, QString &text, QMessageBox::Icon &icon)
{
    text = error_code_text(code);
    if (code == kCancelledByOperator)
        icon = QMessageBox::Warning;
}
