// KWin's view of its windows for tools/desktop-tests.sh, printed to KWin's
// log on one line: bottom to top, as a user sees them.
const area = workspace.clientArea(KWin.MaximizeArea, workspace.activeScreen, workspace.currentDesktop);
const windows = workspace.clientList()
    .filter(c => c.normalWindow || c.dialog)
    .filter(c => !c.minimized)
    .sort((a, b) => a.stackingOrder - b.stackingOrder)
    .map(c => ({
        id: c.windowId || 0, title: c.caption, x: c.frameGeometry.x, y: c.frameGeometry.y,
        w: c.frameGeometry.width, h: c.frameGeometry.height, focus: c.active,
        class: c.resourceClass, desktop: c.desktopFileName, minimize: c.minimizable, maximize: c.maximizable,
        wayland: c.waylandClient !== undefined ? c.waylandClient : !c.windowId,
    }));
print("achsprobe-probe " + JSON.stringify({area: {x: area.x, y: area.y, w: area.width, h: area.height}, windows: windows}));
