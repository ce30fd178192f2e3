#pragma once

#include <QRect>
#include <QString>

// A rectangle as a failure message shows it: "x,y widthxheight".
inline QString rect_text(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}
