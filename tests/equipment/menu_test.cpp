/*
 * Feeds scripted keys to the equipment menu and checks the text that each run adds to the spool.
 * The tests pass a key list to menu_run, which queues the keys, runs the menu to its end and
 * returns only the new spool text. They then search that text for calculation titles, or look at
 * the shared printer, unit and model state. The key list must end by leaving the menu, normally
 * with Esc.
 */
#include "tests/equipment/equip_support.h"

// Runs the equipment menu on raw keys; returns what went to the spool.
static std::string menu_run(FILE *spool, const std::vector<int> &keys)
{
    // Keys left by an earlier run would otherwise be read before this run's own.
    while (crt_queue_size() > 0)
        pollkey();
    for (int k : keys)
        crt_queue_key(k);
    long from = std::ftell(spool);
    equipment_menu();
    long to = std::ftell(spool);
    std::string out((size_t)(to - from), '\0');
    // C requires a reposition between writing and reading the same stream; the seek to the end
    // below does the same for the next write.
    std::fseek(spool, from, SEEK_SET);
    out.resize(std::fread(&out[0], 1, out.size(), spool));
    std::fseek(spool, 0, SEEK_END);
    return out;
}

static const char *const TITLES[6] = {
    "solving 3-way junction",         "mixing streams",
    "solving liquid/vapor separator", "solving nozzle (ideal expander)",
    "solving adiabatic turbine/expander", "solving adiabatic pump/compressor",
};

static int titles_in(const std::string &out)
{
    // Counts different titles, so one printed twice still adds 1.
    int n = 0;
    for (const char *t : TITLES)
        if (out.find(t) != std::string::npos)
            n++;
    return n;
}

TEST_F(EquipTest, MenuHotKeysRunTheirCalculations)
{
    const char hot[6] = {'J', 'm', 'S', 'N', 't', 'C'};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(TITLES[i]);
        // The hot key, a blank first line to leave the calculation, Esc to leave the menu.
        std::string out = menu_run(spool, {hot[i], KEY_ENTER, KEY_ESC});
        EXPECT_NE(out.find(TITLES[i]), std::string::npos) << out;
        EXPECT_EQ(titles_in(out), 1);
        EXPECT_EQ(out.back(), '\f');
        EXPECT_EQ(crt_queue_size(), 0);
    }
}

TEST_F(EquipTest, MenuItemsComeInTheirOrder)
{
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(TITLES[i]);
        // The selection starts on the first item: i = 0 needs no Down, i = 2 needs two.
        std::vector<int> keys(i, KEY_DOWN);
        keys.insert(keys.end(), {KEY_ENTER, KEY_ENTER, KEY_ESC});
        std::string out = menu_run(spool, keys);
        EXPECT_NE(out.find(TITLES[i]), std::string::npos);
        EXPECT_EQ(titles_in(out), 1);
    }
}

TEST_F(EquipTest, MenuComesBackAfterACalculation)
{
    std::string out = menu_run(spool, {'J', KEY_ENTER, 'C', KEY_ENTER, KEY_ESC});
    EXPECT_EQ(titles_in(out), 2);
}

TEST_F(EquipTest, MenuPrinterSwitch)
{
    channel.eject_pending = true;
    std::string out = menu_run(spool, {'P', KEY_ESC});
    EXPECT_FALSE(channel.printing);
    EXPECT_EQ(out, "\f");                   // what was pending is ejected first
    out = menu_run(spool, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN,
                           KEY_ENTER, KEY_ESC});
    EXPECT_TRUE(channel.printing);
    EXPECT_EQ(out, "");
}

TEST_F(EquipTest, MenuUnitsSwitch)
{
    menu_run(spool, {'U', ' ', KEY_ESC});   // the units screen waits for a key
    EXPECT_TRUE(units.si);
    EXPECT_EQ(units.f_factor, 0.00012597632f);
    menu_run(spool, {'U', ' ', KEY_ESC});
    EXPECT_FALSE(units.si);
    EXPECT_EQ(units.f_factor, 1.0f);
}

TEST_F(EquipTest, MenuNeedsAReadyModel)
{
    short was = model_ready;
    model_ready = 0;
    crt_queue_key(KEY_ESC);
    equipment_menu();
    // The Esc is still queued, so the menu returned without reading a key; it is removed below to
    // keep it from later tests.
    EXPECT_EQ(crt_queue_size(), 1);         // nothing was asked
    model_ready = was;
    pollkey();
}
