// The plots menu, the device menu and the launch of the plotting programs.
#include "plots/plots.h"
#include "model/model.h"
#include "platform/platform.h"
#include "services/selection.h"
#include "services/services.h"
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/menu.h"
#include "ui/msg.h"
#include "ui/run.h"
#include <string>

// Lets the user pick a chart and an output device, then starts the external programs that draw it.
// plotmenu stores the choice in batch.plot_type and calls makeplot, which ends in showplot; that
// either runs a device given in advance or offers the device menu until Esc. plot_run_device
// builds the command line for one device. Row order in these tables is meaningful, because a row's
// position, counted from 1, becomes the chart type or device number.
static const char *const plot_items[10] = {
    "1. P-V (pressure vs. volume)",
    "2. T-V (temperature vs. volume)",
    "3. P-H (pressure vs. enthalpy)",
    "4. T-S (temperature vs. entropy)",
    "5. Mollier (enthalpy vs. entropy)",
    "6. Cp (constant pressure specific heat)",
    "7. Cv (constant volume specific heat)",
    "8. dynamic viscosity",
    "9. thermal conductivity",
    "0. Prandtl number (Pr=Cp*D/K)",
};

// Device numbers are one more than the digit shown: the CRT is device 1 and the LaserJet device
// 10. The order must match the switch in plot_run_device and the tables it indexes with device - 4
// and device - 7.
const char *const plot_device_items[11] = {
    "0. display on CRT",
    "1. Epson HI-80",
    "2. HP-7240 printer/plotter",
    "3. HP-7470 2-pen plotter",
    "4. HP-7475 6-pen plotter",
    "5. HP-7550 8-pen plotter",
    "6. IBM dot matrix printer",
    "7. Star dot matrix printer",
    "8. Epson dot matrix printer",
    "9. HP LaserJet",
    "Edit plot command file",
};

static const char *const device_help[9] = {
    "You  must select a device on which to display the plot.   Of",
    "course,   it  should  go without saying that  you  shouldn't",
    "select one that you don't have connected to your system. You",
    "can display the plot on the CRT and press PrtSc if your hard",
    "copy  device does not appear in the list--provided that  you",
    "have  the  proper  driver installed.  If you  use  PrtSc  to",
    "produce  a  hard  copy  you  will  be  severely  limited  in",
    "resolution (a plot produced on a dot matrix or LaserJet will",
    "look  much  better  than what you would  get  using  PrtSc).",
};

static void plot_menu_init(const ColourSet &c)
{
    menini(c.style, c.frame, c.header, c.text, c.footer);
}

void plotmenu()
{
    // Without a ready model there is nothing to compute, so the call does nothing, in batch mode
    // too.
    if (!model_ready)
        return;
    // A batch run brings its own plot_type and makes one chart without a menu.
    if (batch_mode) {
        makeplot();
        return;
    }
    while (true) {
        crtclear();
        plot_menu_init(menu_colours);
        menhed(BANNER1);
        menhed(BANNER2);
        for (const char *item : plot_items)
            mentxt(item);
        menfot("\x18\x19 then Enter to select, ?=help, Esc=return");
        mensho();
        int item = menu_choose("PLOTS_MENU");
        if (!item)
            return;
        // The position is the type, so the row labelled 0 gives type 10.
        batch.plot_type = item;
        makeplot();
    }
}

// Removes the file only if its name converts to a local path that fits the buffer. The outcome
// isn't reported, so callers can't tell whether a file was there.
static void plot_remove(const char *name)
{
    char path[4096];
    if (plat_local_name(name, path, sizeof path))
        plat_remove(path);
}

static void device_help_box(const ColourSet &c)
{
    boxini(c.style, c.frame, c.header, c.text, c.footer);
    for (const char *line : device_help)
        boxtxt(line);
    boxfot("tap the spacebar or click the mouse to proceed");
    boxsho();
    getkey();
    boxend();
}

static const char *const printer_words[4] = {"IBM", "STAR", "EPSON", "LASERJET"};

// Builds the command tail for one device and runs its program; an unknown number does nothing.
// from_caller means the device was chosen in advance, so the port question isn't waited on and no
// PORT word is passed.
void plot_run_device(const ColourSet &c, int device, const char *path, bool from_caller)
{
    std::string tail;
    switch (device) {
    case 1:
        runprog("KURVO.EXE", (std::string("NOBEEP LU=? ") + path).c_str());
        return;
    case 2:
        runprog("KURVO.EXE", (std::string("NOBEEP LU=80 ") + path).c_str());
        return;
    case 3:
        runprog("KURVO.EXE", (std::string("NOBEEP LU=7240 ") + path).c_str());
        return;
    case 4:
    case 5:
    case 6: {
        static const char *const models[3] = {"7470 ", "7475 ", "7550 "};
        // Each piece ends in a space so that the parts can simply be joined: device 5 with key 2
        // gives NOBEEP LU=7475 PORT=2 and then the path.
        tail = std::string("NOBEEP LU=") + models[device - 4];
        msgsho(c, "enter COM port number or Esc to cancel?(1/2/Esc)");
        if (!from_caller) {
            int key;
            do
                key = getkey();
            while (key != KEY_ESC && key != '1' && key != '2');
            // Esc leaves before any program has started.
            if (key == KEY_ESC)
                return;
            tail += key == '1' ? "PORT=1 " : "PORT=2 ";
        }
        tail += path;
        crtclear();
        runprog("KURVO.EXE", tail.c_str());
        return;
    }
    case 7:
    case 8:
    case 9:
    case 10:
        // Printers take two passes through KURVO.OUT. A leftover from an earlier run must go
        // first, or the second pass could print the old chart if the first one fails to write a
        // new one.
        plot_remove("KURVO.OUT");
        runprog("KURVO.EXE",
                (std::string("NOBEEP BINARY LU=7550 ") + path + " KURVO.OUT").c_str());
        // The printer pass runs whatever the first one returned.
        tail = std::string(printer_words[device - 7]) + " KURVO.OUT BINARY";
        // Device 8 gives STAR KURVO.OUT BINARY DOUBLE; the LaserJet goes without the last word.
        if (device != 10)
            tail += " DOUBLE";
        runprog("PENRAST.COM", tail.c_str());
        plot_remove("KURVO.OUT");
        return;
    // The edit row hands the command file to another program and plots nothing; back in the device
    // menu, the next choice uses the same path.
    case 11:
        crtclear();
        runprog("LIMOR.EXE", path);
        return;
    default:
        return;
    }
}

void showplot(const ColourSet &c, int device, const char *command_file)
{
    if (!command_file || !*command_file) {
        msgkey(c, "showplot error: null plot command file");
        return;
    }
    const char *found = findfile(command_file);
    if (!found) {
        std::string msg = std::string("showplot error: can't find plot command file: ") +
                          command_file;
        msgkey(c, msg.c_str());
        return;
    }
    // A copy of its own, so the path stays valid through later calls whatever happens to the
    // buffer behind found.
    std::string path = found;
    // Device 0 means ask; any other number runs once and returns without a menu.
    if (device != 0) {
        plot_run_device(c, device, path.c_str(), true);
        return;
    }
    // Each pass redraws the menu, so the same chart can go to several devices in turn; only Esc
    // leaves.
    while (true) {
        crtclear();
        plot_menu_init(c);
        menhed("Select Plot Device");
        for (const char *item : plot_device_items)
            mentxt(item);
        menfot("\x18\x19=select, Enter=plot, ?=help, Esc=cancel");
        mensho();
        // Keys other than Esc, ? and Enter go back to mensel without a redraw. The breaks below
        // leave only this inner loop, after menend has closed the menu.
        while (true) {
            int key = 0, item = 0;
            mensel(c.highlight, &key, &item);
            if (key == KEY_ESC) {
                menend();
                return;
            }
            if (key == '?') {
                menend();
                device_help_box(c);
                break;
            }
            if (key == KEY_ENTER) {
                menend();
                crtclear();
                plot_run_device(c, item, path.c_str(), false);
                break;
            }
        }
    }
}
