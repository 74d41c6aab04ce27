/*
 * Keeps picture bytes beside the pixmap decoded from them and paints that pixmap inside the frame.
 * Decoding happens once, in setPicture; painting reuses the result at whatever size the box has.
 * Left-button presses and double clicks become signals after QFrame has handled them.
 */
#include "ui/picturebox.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

PictureBox::PictureBox(QWidget* parent)
    : QFrame(parent)
{
}

void PictureBox::setPicture(const QByteArray& bytes)
{
    m_bytes = bytes;
    // Dropped first, so empty or unreadable bytes leave no earlier picture on show.
    m_image = QPixmap();
    if (!bytes.isEmpty()) {
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Applies the orientation stored in the file, as camera photos often have.
        reader.setAutoTransform(true);
        const QImage image = reader.read();  // a null image for anything else
        if (!image.isNull())
            m_image = QPixmap::fromImage(image);
    }
    update();
}

void PictureBox::setScaled(bool on)
{
    m_scaled = on;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    if (!m_scaled) {
        painter.drawPixmap(area.topLeft(), m_image);
        return;
    }
    QSize size = m_image.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    // A 200 x 100 picture in a 100 x 100 area becomes 100 x 50 and starts 25 pixels down. Smaller
    // pictures are enlarged.
    const QRect target(area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_image);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftPressed();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QFrame::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

}  // namespace ui
