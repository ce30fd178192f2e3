/*
 * Keeps the file name and the device pixel ratio the picture was loaded for, and reloads it
 * through high_dpi_image_name only when that ratio changes. showEvent connects the window's
 * screenChanged signal, which needs a native window handle; UniqueConnection keeps repeated shows
 * from connecting it twice.
 */
#include "shell/ui/qlabel_auto_dpi.h"

#include "shell/high_dpi_image.h"

#include <QPixmap>
#include <QScreen>
#include <QWindow>

QLabelAutoDPI::QLabelAutoDPI(QWidget *parent) : QLabel(parent) {}

QLabelAutoDPI::~QLabelAutoDPI() = default;

void QLabelAutoDPI::setPixmapByFileName(const QString &fileName)
{
    m_fileName = fileName;
    m_devicePixelRatio = devicePixelRatio();
    showPicture();
}

void QLabelAutoDPI::screenChanged()
{
    const int ratio = devicePixelRatio();
    if (ratio == m_devicePixelRatio)
        return;
    m_devicePixelRatio = ratio;
    // A label that was never given a file holds no pixmap and stays empty.
    if (!pixmap(Qt::ReturnByValue).isNull())
        showPicture();
}

void QLabelAutoDPI::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    if (QWindow *handle = window()->windowHandle())
        connect(handle, &QWindow::screenChanged, this, &QLabelAutoDPI::screenChanged, Qt::UniqueConnection);
    screenChanged();
}

void QLabelAutoDPI::showPicture()
{
    int scale = 1;
    // scale reports which variant the name resolved to.
    QPixmap picture(high_dpi_image_name(m_fileName, m_devicePixelRatio, &scale));
    // The double-size picture covers the same logical size.
    picture.setDevicePixelRatio(scale);
    setPixmap(picture);
}
