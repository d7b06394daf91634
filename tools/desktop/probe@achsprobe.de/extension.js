// The shell's view of its windows for tools/desktop-tests.sh, on the session
// bus: what a user sees, in stacking order, bottom to top.
const { Gio, Shell } = imports.gi;
const Main = imports.ui.main;

const kInterface = `<node><interface name="de.achsprobe.Probe">
  <method name="Windows"><arg type="s" direction="out"/></method>
</interface></node>`;

class Probe {
    Windows() {
        const display = global.display;
        const area = display.get_workspace_manager().get_active_workspace().get_work_area_for_monitor(0);
        const tracker = Shell.WindowTracker.get_default();
        const windows = display.sort_windows_by_stacking(display.list_all_windows())
            .filter(w => !w.is_override_redirect() && w.showing_on_its_workspace())
            .map(w => {
                const r = w.get_frame_rect();
                return {
                    id: w.get_id(), title: w.get_title() || '', x: r.x, y: r.y, w: r.width, h: r.height,
                    focus: w.has_focus(), class: w.get_wm_class() || '',
                    desktop: tracker.get_window_app(w)?.get_id() || '',
                    minimize: w.can_minimize(), maximize: w.can_maximize(),
                    wayland: w.get_client_type() === 0,
                };
            });
        return JSON.stringify({area: {x: area.x, y: area.y, w: area.width, h: area.height}, windows});
    }
}

class Extension {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(kInterface, new Probe());
        this._object.export(Gio.DBus.session, '/de/achsprobe/Probe');
        // The shell's own notices (a session without a display manager) would
        // cover the windows in the screenshots.
        Main.messageTray.bannerBlocked = true;
        // The shell starts in its overview; a user starting a program sees the desktop.
        if (Main.layoutManager._startingUp)
            this._started = Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
        else
            Main.overview.hide();
    }

    disable() {
        this._object.unexport();
    }
}

function init() {
    return new Extension();
}
