/*
 * Takes a snapshot of the window stacking from the X server and later replays it with raises. The
 * constructor maps each shown window to its top-level X window, then sorts them by the order of
 * the root's children. restore() works from that snapshot alone, so the object has to be built
 * before the windows are remapped.
 */
#include "shell/StackingOrder.h"

#include "shell/X11WindowPlace.h"

#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

namespace {

using TreeReply = std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)>;

TreeReply queryTree(xcb_connection_t *connection, xcb_window_t window)
{
    // The null error argument means a failed request, such as for a window already destroyed,
    // shows only as a null reply.
    return {xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free};
}

struct TopLevel {
    xcb_window_t window = XCB_NONE; // the child of the root that holds it
    xcb_window_t root = XCB_NONE;
};

// The window manager's frame of the window, or the window itself when it has none.
TopLevel topLevelOf(xcb_connection_t *connection, xcb_window_t window)
{
    // Climbs parent by parent: for a client inside a frame inside the root, the first pass moves
    // to the frame and the second returns it.
    for (;;) {
        const TreeReply tree = queryTree(connection, window);
        if (!tree)
            return {};
        if (tree->parent == tree->root || tree->parent == XCB_NONE)
            return {window, tree->root};
        window = tree->parent;
    }
}

} // namespace

StackingOrder::StackingOrder(const QList<QWidget *> &windows)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    // Null when no window of this application is active; restore() then activates nothing unless
    // given a front window.
    focused_ = QApplication::activeWindow();
    std::vector<std::pair<xcb_window_t, QWidget *>> shown;
    xcb_window_t root = XCB_NONE;
    for (QWidget *window : windows) {
        if (!window || !window->isVisible() || !window->windowHandle())
            continue;
        const TopLevel topLevel = topLevelOf(connection, static_cast<xcb_window_t>(window->windowHandle()->winId()));
        if (topLevel.window == XCB_NONE)
            continue;
        root = topLevel.root;
        shown.emplace_back(topLevel.window, window);
    }
    if (shown.empty())
        return;
    // The root's children come bottom first.
    const TreeReply tree = queryTree(connection, root);
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // The outer loop follows the server's order, so the result does too, whatever order the caller
    // listed the windows in.
    for (int i = 0; i < count; ++i)
        for (const auto &[topLevel, window] : shown)
            if (topLevel == children[i])
                bottomFirst_.append(window);
}

QList<QWidget *> StackingOrder::bottomFirst() const
{
    QList<QWidget *> windows;
    // A window destroyed since the snapshot has become a null QPointer and is skipped.
    for (const QPointer<QWidget> &window : bottomFirst_)
        if (window)
            windows.append(window);
    return windows;
}

void StackingOrder::restore(const QList<QWidget *> &remapped, QWidget *front) const
{
    const QList<QWidget *> windows = bottomFirst();
    const auto lowest = std::find_if(windows.begin(), windows.end(),
                                     [&remapped](QWidget *window) { return remapped.contains(window); });
    if (lowest == windows.end())
        return;
    const auto onScreen = [](const QWidget *window) { return window && window->isVisible() && !window->isMinimized(); };
    // With A, B, C bottom first and B remapped, raising B and then C gives A, B, C again.
    for (auto window = lowest; window != windows.end(); ++window)
        if (*window != front && onScreen(*window))
            (*window)->raise();
    QWidget *focused = front ? front : focused_.data();
    // A front window that was not in the snapshot is neither raised nor activated.
    if (!onScreen(focused) || !windows.contains(focused))
        return;
    focused->raise();
    focused->activateWindow();
}
