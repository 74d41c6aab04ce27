#pragma once

#include <QByteArray>
#include <QFrame>
#include <QPixmap>

namespace ui {

// A picture box shown from picture bytes (the whole content of a picture
// file). It keeps the bytes as given, also bytes that are no picture it can
// read: those show nothing (never an error), and picture() still gives them
// back unchanged. A picture box may hold other controls.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QByteArray& bytes);
    QByteArray picture() const { return m_bytes; }
    void clearPicture() { setPicture(QByteArray()); }
    // Whether the bytes are a picture that is shown.
    bool hasImage() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }

    // Off (the default): the picture at its own size from the top left corner,
    // clipped. On: scaled to fit the box, keeping its proportions, centred.
    void setScaled(bool on);
    bool isScaled() const { return m_scaled; }

Q_SIGNALS:
    void leftPressed();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QByteArray m_bytes;
    QPixmap m_image;
    bool m_scaled = false;
};

}  // namespace ui
