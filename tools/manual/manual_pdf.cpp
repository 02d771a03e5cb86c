// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-manual: turns a manual written in Markdown into a PDF with a table
// of contents and page numbers, with Qt alone (no typesetting system).
//   leakcorr-manual <manual.md> <image folder> <output.pdf>
// The line "[[TOC]]" in the source stands for the table of contents; it lists
// the chapters (##) with their pages. Images are taken from the image folder
// and scaled down to the text width.
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QUrl>
#include <cstdio>
#include <vector>

namespace {

constexpr int kResolution = 300;  // dots per inch of the page layout
constexpr const char* kTocMarker = "[[TOC]]";
// Image sizes and tab positions are given in pixels of a 96 dpi screen; the
// layout scales them to the page.
constexpr double kScreenPixel = kResolution / 96.0;

struct Page {
    double width, height;  // of the text area, in layout units
};

// Images at the size they have on a screen, never wider than the text.
void loadImages(QTextDocument& doc, const QString& imageFolder, double textWidth) {
    // The places first: replacing an image changes the fragments.
    std::vector<std::pair<int, QTextImageFormat>> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images.emplace_back(it.fragment().position(), it.fragment().charFormat().toImageFormat());
    for (auto& [position, format] : images) {
        const QImage image(imageFolder + '/' + format.name());
        if (image.isNull()) {
            std::fprintf(stderr, "missing image %s\n", qPrintable(format.name()));
            continue;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
        double w = image.width();
        if (w > textWidth / kScreenPixel) w = textWidth / kScreenPixel;
        format.setWidth(w);
        format.setHeight(w * image.height() / image.width());
        QTextCursor c(&doc);
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        c.insertImage(format);
    }
}

// Lays the whole document out now: the layout otherwise finishes a large
// document in steps from the event loop, and unfinished blocks have no lines.
void layOutWhole(QTextDocument& doc) {
    doc.markContentsDirty(0, doc.characterCount());
    doc.documentLayout()->documentSize();
}

int pageOf(QTextDocument& doc, const QTextBlock& b, const Page& page) {
    return int(doc.documentLayout()->blockBoundingRect(b).top() / page.height) + 1;
}

// Chapters start on a new page; headings stay with what follows.
void formatHeadings(QTextDocument& doc, const QTextBlock& tocBlock) {
    bool afterToc = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b == tocBlock) afterToc = true;
        const int level = b.blockFormat().headingLevel();
        if (level == 0) continue;
        QTextCursor c(b);
        QTextBlockFormat f = b.blockFormat();
        f.setTopMargin(level == 2 ? 90 : 60);
        f.setBottomMargin(30);
        if (level == 2 && afterToc) f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.setBlockFormat(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <manual.md> <image folder> <output.pdf>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    QPdfWriter writer(QString::fromLocal8Bit(argv[3]));
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(22, 20, 22, 18), QPageLayout::Millimeter);
    writer.setTitle(QFileInfo(source).baseName());
    writer.setCreator(QStringLiteral("leakcorr"));
    const double footer = kResolution * 0.4;  // room for the page number
    const Page page{double(writer.width()), double(writer.height()) - footer};

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    doc.setPageSize(QSizeF(page.width, page.height));
    doc.setDocumentMargin(0);
    loadImages(doc, QString::fromLocal8Bit(argv[2]), page.width);

    QTextBlock tocBlock;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().trimmed() == QLatin1String(kTocMarker)) tocBlock = b;
    formatHeadings(doc, tocBlock);

    // The table of contents: one line per chapter, the page at the right
    // margin. Its lines are written once with a placeholder page, so that the
    // pages counted afterwards stay where they are.
    std::vector<std::pair<QTextBlock, QTextBlock>> toc;  // entry line, chapter heading
    if (tocBlock.isValid()) {
        std::vector<QTextBlock> chapters;
        for (QTextBlock b = tocBlock.next(); b.isValid(); b = b.next())
            if (b.blockFormat().headingLevel() == 2) chapters.push_back(b);
        QTextCursor c(tocBlock);
        c.select(QTextCursor::BlockUnderCursor);
        c.movePosition(QTextCursor::StartOfBlock);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        QTextBlockFormat line;
        line.setTabPositions({QTextOption::Tab(page.width / kScreenPixel - 1, QTextOption::RightTab)});
        line.setBottomMargin(10);
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            if (i > 0) c.insertBlock();
            c.setBlockFormat(line);
            c.insertText(chapters[i].text() + QStringLiteral("\t00"));
            toc.emplace_back(c.block(), chapters[i]);
        }
    }
    layOutWhole(doc);
    for (auto& [entry, chapter] : toc) {
        QTextCursor c(entry);
        c.movePosition(QTextCursor::EndOfBlock);
        c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, 2);
        c.insertText(QString::number(pageOf(doc, chapter, page)));
    }

    layOutWhole(doc);
    QPainter painter(&writer);
    QFont small(QStringLiteral("Liberation Sans"), 8);
    const int pages = doc.pageCount();
    for (int p = 0; p < pages; ++p) {
        if (p > 0) writer.newPage();
        painter.save();
        painter.translate(0, -p * page.height);
        const QRectF clip(0, p * page.height, page.width, page.height);
        doc.drawContents(&painter, clip);
        painter.restore();
        painter.setFont(small);
        painter.drawText(QRectF(0, page.height, page.width, footer), Qt::AlignHCenter | Qt::AlignBottom,
                         QString::number(p + 1));
    }
    return painter.end() ? 0 : 1;
}
