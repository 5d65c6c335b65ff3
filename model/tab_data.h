// The data of the tabular methods: the tables they read, shared by every copy of the
// record and never written after the build (model/tab.h has their routines).
#pragma once
#include <memory>

struct TabTables;
struct TabData {
    std::shared_ptr<const TabTables> tables;
};
