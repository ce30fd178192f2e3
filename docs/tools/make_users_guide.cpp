// Build-time tool: typesets the User's Guide from its Markdown source into a
// PDF with a table of contents and page numbers.
//
//   make_users_guide SOURCE.md OUTPUT.pdf
//
// Images named "picture:NAME" are the program's own compiled-in pictures;
// other image names are screenshots relative to the source's folder, and each
// must carry the tag that scripts/make-guide-screenshots.sh writes into it
// (its own name), so that the guide shows only what that script makes from
// the program. A missing or untagged image, or an unwritable output, ends the
// tool with a non-zero status and no PDF.

#include "resources/tessaline_resources.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kDotsPerInch = 96;
constexpr qreal kMargin = 72;     // pixels at 96 dpi, about 19 mm
constexpr qreal kFooter = 36;     // room for the page number below the text
constexpr int kContentsLevels = 2; // chapters and their sections
// A chapter starts a new page only when the page it would start on is more
// than this part full; otherwise it follows the previous chapter.
constexpr qreal kChapterBreakFill = 0.5;
// The text key a screenshot carries, and whose value is its name.
const char kScreenshotKey[] = "Tessaline screenshot";

class guide_document : public QTextDocument
{
public:
    explicit guide_document(const QString &folder) : m_folder(folder) {}
    QStringList missing;
    QStringList untagged;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type != QTextDocument::ImageResource)
            return QTextDocument::loadResource(type, name);
        const QString spelled = QUrl::fromPercentEncoding(name.toString(QUrl::FullyEncoded).toUtf8());
        QImage image;
        const bool picture = spelled.startsWith(QLatin1String("picture:"));
        if (picture)
            image.load(QStringLiteral(":/images/Resources/") + spelled.mid(8));
        else
            image.load(m_folder + QLatin1Char('/') + spelled);
        if (image.isNull()) {
            missing << spelled;
            return QVariant();
        }
        if (!picture && image.text(QLatin1String(kScreenshotKey)) != spelled)
            untagged << spelled;
        return image;
    }

private:
    QString m_folder;
};

// Images wider than the text are shown at its width; the PDF keeps their
// pixels, so that a reader can zoom into a screenshot. Text beside a picture
// stands at its middle.
void place_images(QTextDocument &document, qreal widest)
{
    QList<QPair<int, QTextImageFormat>> placed; // position and new format
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextImageFormat format = it.fragment().charFormat().toImageFormat();
            if (!format.isValid())
                continue;
            format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            const QImage image =
                document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
            if (!image.isNull() && image.width() > widest) {
                format.setWidth(widest);
                format.setHeight(widest * image.height() / image.width());
            }
            placed.append({it.fragment().position(), format});
        }
    }
    for (const auto &[position, format] : placed) {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor); // an image is one character
        cursor.setCharFormat(format);
    }
}

struct heading
{
    int level;
    QString text;
    QTextBlock block;
};

QList<heading> headings_of(const QTextDocument &document)
{
    QList<heading> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level >= 1 && level <= kContentsLevels)
            found.append({level, block.text(), block});
    }
    return found;
}

qreal top_of(const QTextDocument &document, const QTextBlock &block)
{
    return document.documentLayout()->blockBoundingRect(block).top();
}

// How full the page is above |block|: 0 at the top of a page, towards 1 at
// its foot.
qreal fill_above(const QTextDocument &document, const QTextBlock &block)
{
    const qreal page = document.pageSize().height();
    const qreal top = top_of(document, block);
    return (top - page * std::floor(top / page)) / page;
}

void break_before(const QTextBlock &block)
{
    QTextCursor cursor(block);
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
}

// A chapter starts a new page when the page is more than half full, and
// follows on the same page otherwise; a heading left alone at the foot of a
// page moves to the next one with its text. In document order, as each break
// moves what follows.
void break_pages(QTextDocument &document, const QList<heading> &headings)
{
    for (const heading &h : headings) {
        if (h.block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        const qreal fill = fill_above(document, h.block);
        const bool orphaned = h.block.next().isValid()
                              && fill_above(document, h.block.next()) < fill; // its text starts the next page
        if ((h.level == 1 && fill > kChapterBreakFill) || orphaned)
            break_before(h.block);
    }
}

// The title and a contents table with one row per heading at the top;
// returns the table.
QTextTable *insert_contents(QTextDocument &document, const QList<heading> &headings, const QString &title)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::Start);
    // A new first block, made plain: it took the first heading's format.
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::Start);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setBottomMargin(24);
    cursor.setBlockFormat(centred);
    QTextCharFormat big;
    big.setFontPointSize(24);
    big.setFontWeight(QFont::Bold);
    cursor.setCharFormat(big);
    cursor.insertText(title, big);
    cursor.insertBlock(QTextBlockFormat());
    QTextCharFormat label;
    label.setFontPointSize(15);
    label.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Contents"), label);
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(1);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable *table = cursor.insertTable(headings.size(), 2, format);
    for (int row = 0; row < headings.size(); ++row) {
        QTextCharFormat entry;
        entry.setFontPointSize(10);
        entry.setFontWeight(headings[row].level == 1 ? QFont::Bold : QFont::Normal);
        QTextCursor cell = table->cellAt(row, 0).firstCursorPosition();
        cell.insertText(QString(4 * (headings[row].level - 1), QChar::Nbsp) + headings[row].text, entry);
        QTextCursor number = table->cellAt(row, 1).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        number.setBlockFormat(right);
        number.insertText(QStringLiteral("000"), entry);
    }
    return table;
}

int page_of(const QTextDocument &document, const QTextBlock &block)
{
    return int(top_of(document, block) / document.pageSize().height()) + 1;
}

// Writes the page numbers into the table; they keep the rows' heights, so
// the pages found stay true.
void number_contents(QTextDocument &document, QTextTable *table, const QList<heading> &headings)
{
    for (int row = 0; row < headings.size(); ++row) {
        QTextCursor cell = table->cellAt(row, 1).firstCursorPosition();
        cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cell.insertText(QString::number(page_of(document, headings[row].block)));
    }
}

void paint_pages(QTextDocument &document, QPdfWriter &writer)
{
    const QSizeF content = document.pageSize();
    QPainter painter(&writer);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        painter.translate(kMargin, kMargin - page * content.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * content.height(), content.width(), content.height());
        // A block that starts a page may reach back into the one before.
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(kMargin, kMargin + content.height(), content.width(), kFooter), Qt::AlignCenter,
                         QString::number(page + 1));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tessaline_init_resources();
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_users_guide SOURCE.md OUTPUT.pdf\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "make_users_guide: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QSaveFile output(args[2]);
    if (!output.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "make_users_guide: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    const QString title = QStringLiteral("Tessaline User's Guide");
    QPdfWriter writer(&output);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tessaline"));
    writer.setResolution(kDotsPerInch);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const QSizeF content(writer.width() - 2 * kMargin, writer.height() - 2 * kMargin - kFooter);

    // Laid out for the PDF's resolution, so that what is measured for the
    // contents is what is printed.
    guide_document document(QFileInfo(args[1]).absolutePath());
    document.documentLayout()->setPaintDevice(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    // No ligatures: a reader searching the PDF for "profile" finds it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setPageSize(content);
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    place_images(document, content.width());

    QTextTable *contents = insert_contents(document, headings_of(document), title);
    const QList<heading> headings = headings_of(document);
    break_pages(document, headings);
    number_contents(document, contents, headings);
    document.missing.removeDuplicates();
    document.untagged.removeDuplicates();
    if (!document.missing.isEmpty()) {
        std::fprintf(stderr, "make_users_guide: missing images: %s\n", qPrintable(document.missing.join(", ")));
        return 1;
    }
    if (!document.untagged.isEmpty()) {
        std::fprintf(stderr,
                     "make_users_guide: not made by scripts/make-guide-screenshots.sh (run it to make them): %s\n",
                     qPrintable(document.untagged.join(", ")));
        return 1;
    }
    paint_pages(document, writer);
    if (!output.commit()) {
        std::fprintf(stderr, "make_users_guide: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
