#pragma once

// The program's own window toolkit over Qt Widgets: windows, their loading,
// the controls (ui/*.h), message boxes and dialogs (ui/dialogs.h), the end of
// the program (ui/programend.h) and the headless test driver (ui/testsession.h).
//
// How a window is written on this layer:
//
//   class DepartmentPickWindow : public ui::Window {
//       Q_OBJECT  // every window needs it: loading and isLoaded go by class name
//   public:
//       DepartmentPickWindow()
//       {
//           setWindowTitle(QStringLiteral("选择部门"));
//           setDesignSize(300, 260);                      // outer size, centred
//           部门列表框 = create<ui::ListBox>(QStringLiteral("部门列表框"), 8, 8, 276, 180);
//           确定按钮 = create<ui::Button>(QStringLiteral("确定按钮"), 120, 196, 72, 24);
//           确定按钮->setText(QStringLiteral("确定"));
//           connect(确定按钮, &ui::Button::clicked, this, &DepartmentPickWindow::onOkClicked);
//       }
//       ui::ListBox* 部门列表框;
//       ui::Button* 确定按钮;
//   protected:
//       void onCreated() override { /* fill the list; runs before the window shows */ }
//       void onWillBeDestroyed() override { /* runs once, however the window goes */ }
//   private:
//       void onOkClicked() { destroyWindow(); }   // the opener's loadModal returns now
//   };
//
//   ui::loadModal<DepartmentPickWindow>();        // returns when the window is destroyed
//   auto* w = ui::loadModeless<PersonnelFileWindow>();  // returns at once (nullptr if it
//                                                       // was destroyed while loading)
//
// In tests (ui/testsession.h, fixture tests/ui/uitest.h) a modal window is
// driven by a script the test registers before the load:
//   session.onModal<DepartmentPickWindow>([](DepartmentPickWindow& w) {
//       w.部门列表框->chooseItem(0);
//       w.确定按钮->click();                       // the script must close it
//   });
//   session.expectMessage(QStringLiteral("请选择一个部门"));   // boxes likewise
//
// Rules: controls are made with create<>() in the constructor, inside client()
// (or inside a group box, picture box or tab page given as container), at their
// design places in client coordinates; a window is never deleted or exec()'d
// directly: load it with loadModal/loadModeless and end it with destroyWindow()
// or its close box; after ui::endProgram() return at once (in tests it returns).

#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>

class QMenuBar;

namespace ui {

// A top-level window of the program.
//
// Lifecycle, driven by the loading functions below:
//   constructed (controls made) -> onCreated -> shown -> onFirstActivated (once)
//   -> ... -> onWillBeDestroyed (once) -> hidden, deleted later.
// The close box asks onCanClose; true destroys the window. Whatever destroys
// it (destroyWindow, the close box, the end of the program), onWillBeDestroyed
// runs exactly once, while the window and its controls are still intact.
//
// Geometry: design places and sizes are outer sizes, as the forms give them;
// the controls lie in the client area below the menu bar. The frame is a fixed
// model (borders of 4, a caption of 26, plus the menu bar), independent of the
// window manager, so sizes computed from outer sizes come out the same
// everywhere: frameHeight() == outerSize().height() - clientHeight().
class Window : public QWidget {
    Q_OBJECT

public:
    Window();
    ~Window() override;

    static constexpr int kBorder = 4;
    static constexpr int kCaption = 26;

    // The client area; controls are made inside it.
    QWidget* client() const { return m_client; }
    // The window's menu bar, made on first use above the client area.
    QMenuBar* menuBar();

    // Outer place (screen coordinates) and outer size.
    void setDesignGeometry(int left, int top, int outerWidth, int outerHeight);
    // Outer size; the window is centred on the screen when first shown.
    void setDesignSize(int outerWidth, int outerHeight);
    void setOuterSize(int outerWidth, int outerHeight);
    QSize outerSize() const;
    QSize clientSize() const;
    int clientWidth() const { return clientSize().width(); }
    int clientHeight() const { return clientSize().height(); }
    int frameWidth() const { return 2 * kBorder; }
    int frameHeight() const;

    // Makes a control of type C (constructed with its parent) with its form
    // name as objectName, at its design place inside container (default: the
    // client area).
    template <class C>
    C* create(const QString& name, int left, int top, int width, int height, QWidget* container = nullptr)
    {
        C* control = new C(container ? container : m_client);
        control->setObjectName(name);
        control->setGeometry(left, top, width, height);
        return control;
    }

    // Destroys the window (same as ui::destroyWindow(this)).
    void destroyWindow();
    bool isDestroyed() const { return m_destroyed; }

Q_SIGNALS:
    // Left mouse button pressed on the client area itself (not on a control).
    void leftMousePressed(QPoint clientPos);
    // Emitted once, right after onWillBeDestroyed; the loaders wait for it.
    void destroying();

protected:
    virtual void onCreated() {}
    virtual void onFirstActivated() {}
    virtual bool onCanClose() { return true; }
    virtual void onWillBeDestroyed() {}
    virtual void onResized() {}

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct WindowAccess;

    void layoutFrame();
    int menuBarHeight() const;
    void runFirstActivated();

    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    int m_menuBarHeight = 0;
    bool m_centre = false;
    bool m_loading = false;
    bool m_firstActivatedDone = false;
    bool m_destroyed = false;
};

namespace detail {
// Takes ownership of a freshly constructed window and loads it.
void loadModal(Window* window);
Window* loadModeless(Window* window);
}  // namespace detail

// Loads a window of class W modally: onCreated, show, and return once the
// window has been destroyed. In tests (ui::TestSession) the script that the
// test registered for W drives the window instead of an event loop.
template <class W, class... Args>
void loadModal(Args&&... args)
{
    detail::loadModal(new W(std::forward<Args>(args)...));
}

// Loads a window of class W non-modally: onCreated, show, return at once.
// Gives nullptr when the window was destroyed while it was being loaded.
template <class W, class... Args>
W* loadModeless(Args&&... args)
{
    return static_cast<W*>(detail::loadModeless(new W(std::forward<Args>(args)...)));
}

void destroyWindow(Window* window);

// Loaded windows, oldest first (a window counts from its onCreated on, until
// it is destroyed).
QList<Window*> loadedWindows();
// Destroys every loaded window, newest first, as the end of the program does.
void destroyLoadedWindows();
// By class name, e.g. "PersonalTemplateWindow".
Window* loadedWindow(const QString& className);
inline bool isLoaded(const QString& className) { return loadedWindow(className) != nullptr; }
template <class W>
W* loadedWindow()
{
    return static_cast<W*>(loadedWindow(QString::fromLatin1(W::staticMetaObject.className())));
}
template <class W>
bool isLoaded()
{
    return loadedWindow<W>() != nullptr;
}

// A control of a loaded window, by the window's class name and the control's
// name (what a ControlReference holds); nullptr when there is none.
QWidget* findControl(const QString& windowClassName, const QString& controlName);

}  // namespace ui
