#include "ui/window.h"

#include "ui/programend.h"
#include "ui/testhooks.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

namespace ui {

namespace {

// Every window from the start of its load until it is destroyed, oldest first.
QList<Window*>& registry()
{
    static QList<Window*> windows;
    return windows;
}

QString classNameOf(const Window* window)
{
    return QString::fromLatin1(window->metaObject()->className());
}

}  // namespace

// The loaders reach the window's private hooks through here.
struct WindowAccess {
    // Runs the creation and shows the window; false when the window did not
    // survive (it was destroyed, or the program ended, meanwhile).
    static bool start(Window* window, bool modal)
    {
        QPointer<Window> guard(window);
        registry().append(window);
        window->m_loading = true;
        window->onCreated();
        if (!guard || window->m_destroyed)
            return false;
        window->m_loading = false;

        if (window->m_centre) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                const QSize outer = window->outerSize();
                window->move(area.x() + (area.width() - outer.width()) / 2,
                             area.y() + (area.height() - outer.height()) / 2);
            }
            window->m_centre = false;
        }
        if (modal)
            window->setWindowModality(Qt::ApplicationModal);
        window->show();
        if (!guard || window->m_destroyed)
            return false;
        window->runFirstActivated();
        return guard && !window->m_destroyed;
    }

    static void destroy(Window* window)
    {
        if (!window || window->m_destroyed)
            return;
        window->m_destroyed = true;
        registry().removeAll(window);
        window->onWillBeDestroyed();
        window->hide();
        Q_EMIT window->destroying();
        // Deleted later: the window may be destroyed from inside one of its own handlers.
        window->deleteLater();
    }
};

Window::Window()
    : m_client(new QWidget(this))
{
    m_client->setObjectName(QStringLiteral("client"));
    // Lets a skin's style sheet paint the window's background.
    setAttribute(Qt::WA_StyledBackground, true);
    m_client->installEventFilter(this);
    layoutFrame();
}

Window::~Window()
{
    // Windows go through destroyWindow; this only keeps the registry sound.
    registry().removeAll(this);
}

QMenuBar* Window::menuBar()
{
    if (!m_menuBar) {
        const QSize outer = outerSize();
        m_menuBar = new QMenuBar(this);
        m_menuBar->setObjectName(QStringLiteral("menuBar"));
        // Its height with menus in it, fixed from here on: an empty bar measures less.
        QAction* probe = m_menuBar->addAction(QStringLiteral("菜单"));
        m_menuBarHeight = m_menuBar->sizeHint().height();
        m_menuBar->removeAction(probe);
        delete probe;
        // The outer size stays as designed; the client area gives way.
        setOuterSize(outer.width(), outer.height());
    }
    return m_menuBar;
}

int Window::menuBarHeight() const
{
    return m_menuBar ? m_menuBarHeight : 0;
}

void Window::setDesignGeometry(int left, int top, int outerWidth, int outerHeight)
{
    setOuterSize(outerWidth, outerHeight);
    move(left, top);
    m_centre = false;
}

void Window::setDesignSize(int outerWidth, int outerHeight)
{
    setOuterSize(outerWidth, outerHeight);
    m_centre = !isVisible();
}

void Window::setOuterSize(int outerWidth, int outerHeight)
{
    // The widget holds the menu bar and the client area; borders and caption are outside it.
    resize(qMax(0, outerWidth - frameWidth()), qMax(0, outerHeight - kCaption - 2 * kBorder));
    layoutFrame();
}

QSize Window::outerSize() const
{
    return size() + QSize(frameWidth(), kCaption + 2 * kBorder);
}

QSize Window::clientSize() const
{
    return QSize(width(), qMax(0, height() - menuBarHeight()));
}

int Window::frameHeight() const
{
    return kCaption + 2 * kBorder + menuBarHeight();
}

void Window::destroyWindow()
{
    ui::destroyWindow(this);
}

void Window::layoutFrame()
{
    const int bar = menuBarHeight();
    if (m_menuBar)
        m_menuBar->setGeometry(0, 0, width(), bar);
    m_client->setGeometry(0, bar, width(), qMax(0, height() - bar));
}

void Window::runFirstActivated()
{
    if (m_firstActivatedDone || m_destroyed)
        return;
    m_firstActivatedDone = true;
    onFirstActivated();
}

void Window::closeEvent(QCloseEvent* event)
{
    // The close box only asks; destroying is ours.
    event->ignore();
    if (m_destroyed)
        return;
    QPointer<Window> guard(this);
    if (onCanClose() && guard && !m_destroyed)
        ui::destroyWindow(this);
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFrame();
    if (!m_destroyed)
        onResized();
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window first shown outside its load (it hid itself while being
    // created) is activated once it is back in the event loop.
    if (!m_firstActivatedDone && !m_loading)
        QMetaObject::invokeMethod(this, &Window::runFirstActivated, Qt::QueuedConnection);
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            Q_EMIT leftMousePressed(mouse->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

namespace detail {

void loadModal(Window* window)
{
    if (programEnded()) {
        delete window;  // never loaded: nothing runs after the end
        return;
    }
    QPointer<Window> guard(window);
    if (!WindowAccess::start(window, true))
        return;
    if (TestHooks* hooks = testHooks()) {
        hooks->driveModal(*window);
        if (guard && !window->isDestroyed()) {
            if (!programEnded())
                hooks->fail(QStringLiteral("the script of the modal window %1 left it open").arg(classNameOf(window)));
            destroyWindow(window);
        }
        return;
    }
    QEventLoop loop;
    QObject::connect(window, &Window::destroying, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

Window* loadModeless(Window* window)
{
    if (programEnded()) {
        delete window;
        return nullptr;
    }
    return WindowAccess::start(window, false) ? window : nullptr;
}

}  // namespace detail

void destroyWindow(Window* window)
{
    WindowAccess::destroy(window);
}

QList<Window*> loadedWindows()
{
    return registry();
}

void destroyLoadedWindows()
{
    // A window's destruction may destroy others: hold them weakly.
    QList<QPointer<Window>> windows;
    for (Window* window : loadedWindows())
        windows.append(window);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it)
            destroyWindow(*it);
    }
}

Window* loadedWindow(const QString& className)
{
    for (Window* window : registry()) {
        if (classNameOf(window) == className)
            return window;
    }
    return nullptr;
}

QWidget* findControl(const QString& windowClassName, const QString& controlName)
{
    Window* window = loadedWindow(windowClassName);
    return window ? window->findChild<QWidget*>(controlName) : nullptr;
}

}  // namespace ui
