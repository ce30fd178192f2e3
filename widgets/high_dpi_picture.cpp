/*
 * Caches a named pixmap, reloading the variant that high_dpi_image_name picks only when the
 * requested device pixel ratio changes.
 */
#include "widgets/high_dpi_picture.h"

#include "shell/high_dpi_image.h"

high_dpi_picture::high_dpi_picture(const QString &name) : m_name(name), m_pixmap(name) {}

const QPixmap &high_dpi_picture::forRatio(int devicePixelRatio)
{
    if (devicePixelRatio != m_ratio) {
        m_ratio = devicePixelRatio;
        int scale = 1;
        QPixmap chosen(high_dpi_image_name(m_name, devicePixelRatio, &scale));
        // If that variant fails to load, the previous pixmap and scale stay.
        if (!chosen.isNull()) {
            chosen.setDevicePixelRatio(scale);
            m_pixmap = chosen;
            m_scale = scale;
        }
    }
    return m_pixmap;
}
