#pragma once

#include "app/window/kept_files_label.h"

#include <QTextDocument>
#include <QWidget>

// The main window's status-bar notice of the files the program keeps.
inline kept_files_label *kept_files_notice(const QWidget &window)
{
    return window.findChild<kept_files_label *>(QStringLiteral("keptFilesLabel"));
}

// The whole of what it tells, as its tooltip reads: one paragraph a line.
inline QString kept_files_told(const kept_files_label &label)
{
    QTextDocument document;
    document.setHtml(label.toolTip());
    return document.toPlainText();
}
