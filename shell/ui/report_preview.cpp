/*
 * Runs the report print preview and prints reports. run_report_preview sets up a landscape
 * printer, optionally writing a PDF in the documents folder, adds the font action and the relayout
 * hook to the preview, and afterwards checks that a PDF file was really written. print_report lays
 * the document out as QTextDocument::print would and shrinks the font in half-point steps while
 * any line breaks inside a word, then prints a clone at that size. choose_report_font puts a
 * chosen font in the document and the preferences.
 */
#include "shell/ui/report_preview.h"

#include "shell/folders.h"
#include "shell/preferences.h"
#include "shell/string_resource.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>

#include <memory>

// The resolution QTextDocument::print gives its page margins in.
Q_GUI_EXPORT int qt_defaultDpiX();

namespace {

// Smaller than this a printed report is no longer read comfortably; a word
// too long even then is broken after all.
constexpr qreal kSmallestReportPointSize = 5.0;
// A 9 pt report with broken words is tried at 8.5, 8 and so on, down to 5 at the least.
constexpr qreal kReportPointSizeStep = 0.5;

// A file in the documents folder, never the folder itself: a PDF written
// there would take the folder's place.
QString proposed_pdf_path(const QString &name)
{
    const QString folder = common_documents_folder();
    // Created so that the proposed path lies in a folder that exists.
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

bool written_since(const QString &path, const QDateTime &start)
{
    const QFileInfo file(path);
    // Allows a modification time up to 2 seconds before the start, for coarse file-system
    // timestamps; a missing, empty or older file counts as unwritten.
    return file.isFile() && file.size() > 0 && file.lastModified() >= start.addSecs(-2);
}

void report_unwritten_pdf(QWidget *parent, const QString &path)
{
    QMessageBox::warning(parent, string_resource(string_id::kApplicationName),
                         QCoreApplication::translate("report_preview", "The PDF file could not be written:\n%1")
                             .arg(QDir::toNativeSeparators(path)));
}

bool is_word_character(const QString &text, int at)
{
    // Positions outside the text count as not part of a word, so the start and end of a block
    // never count as a break.
    return at >= 0 && at < text.size() && !text.at(at).isSpace();
}

// True when a line of |block| ends inside a word.
bool breaks_a_word(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    const QString text = block.text();
    for (int i = 1; layout && i < layout->lineCount(); ++i) {
        const int start = layout->lineAt(i).textStart();
        if (is_word_character(text, start - 1) && is_word_character(text, start))
            return true;
    }
    return false;
}

// The document laid out as QTextDocument::print lays it out on |printer|.
std::unique_ptr<QTextDocument> printed_layout(const QTextDocument &document, QPrinter *printer, const QFont &font)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setDefaultFont(font);
    copy->documentLayout()->setPaintDevice(printer);
    // QTextDocument::print's margins: 2 cm.
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    // Truncated to whole units as print does; at 96 dpi, 2/2.54 × 96 ≈ 75.6, so the margin is 75.
    const qreal margin = int((2 / 2.54) * qt_defaultDpiX());
    frame.setLeftMargin(margin);
    frame.setRightMargin(margin);
    frame.setTopMargin(margin);
    frame.setBottomMargin(margin);
    copy->rootFrame()->setFrameFormat(frame);
    // The page size is given in the printer's device pixels, so lines wrap as they would on paper.
    copy->setPageSize(QSizeF(printer->width(), printer->height()));
    // Calling documentSize forces the layout now, so the blocks have lines when any_word_broken
    // reads them.
    copy->documentLayout()->documentSize();
    return copy;
}

bool any_word_broken(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (breaks_a_word(block))
            return true;
    return false;
}

} // namespace

void run_report_preview(QWidget *parent, Qt::WindowFlags flags, const QString &pdf_name, QAction *font_action,
                        const std::function<void(QPrinter *)> &paint, QObject *relayout_sender,
                        const char *relayout_signal)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // An empty name means the output goes to a printer.
    const bool pdf = !pdf_name.isEmpty();
    if (pdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(proposed_pdf_path(pdf_name));
    }
    QPrintPreviewDialog preview(&printer, parent, flags);
    // Only the first tool bar found gets the action; without one, the font action does not appear.
    if (auto *tools = preview.findChild<QToolBar *>())
        tools->addAction(font_action);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, paint);
    // A string-based connection, so any signal given as SIGNAL(...) can refresh the preview
    // widget.
    if (auto *view = preview.findChild<QPrintPreviewWidget *>())
        QObject::connect(relayout_sender, relayout_signal, view, SLOT(updatePreview()));
    // Taken before exec, so a file written during the preview passes written_since.
    const QDateTime start = QDateTime::currentDateTime();
    // The preview accepts once it has printed.
    if (preview.exec() != QDialog::Accepted || printer.outputFormat() != QPrinter::PdfFormat)
        return;
    // Checks the printer's current output name, which may differ from the proposed one.
    if (!written_since(printer.outputFileName(), start))
        report_unwritten_pdf(parent, printer.outputFileName());
}

void print_report(const QTextDocument &document, QPrinter *printer)
{
    QFont font = document.defaultFont();
    // A font set in pixels reports a negative point size; QFontInfo gives the point size actually
    // used, so the steps have somewhere to start.
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(QFontInfo(font).pointSizeF());
    std::unique_ptr<QTextDocument> laid_out = printed_layout(document, printer, font);
    // Starting at 6 with broken words, the loop tries 5.5 and then 5.0, and stops because 4.5
    // would fall below the smallest size.
    while (any_word_broken(*laid_out) && font.pointSizeF() - kReportPointSizeStep >= kSmallestReportPointSize) {
        font.setPointSizeF(font.pointSizeF() - kReportPointSizeStep);
        laid_out = printed_layout(document, printer, font);
    }
    // A fresh clone is printed so that print lays it out with its own margins, while the const
    // document keeps its font.
    std::unique_ptr<QTextDocument> printed(document.clone());
    printed->setDefaultFont(font);
    printed->print(printer);
}

bool choose_report_font(QWidget *parent, QTextDocument &document, CPreferences *preferences)
{
    bool chosen = false;
    // When the dialog is cancelled, chosen stays false and neither the document nor the
    // preferences change.
    const QFont font =
        QFontDialog::getFont(&chosen, preferences ? preferences->GetFont() : QFont(), parent, QString());
    if (!chosen)
        return false;
    document.setDefaultFont(font);
    // With null preferences, only the document gets the font.
    if (preferences)
        preferences->SetFont(font);
    return true;
}
