// The Python module's arguments: units, numbers and arrays, paths, names and choices.
#include "python/module.h"

namespace quarn_py {

quarn::Units units_of(const std::string &units)
{
    std::string u;
    for (char c : units)
        u += (char)tolower((unsigned char)c);
    if (u == "si")
        return quarn::Units::si;
    if (u == "english")
        return quarn::Units::english;
    throw py::value_error("units must be \"SI\" or \"english\", not \"" + units + "\"");
}

std::string type_name(const py::handle &o)
{
    return py::str(py::type::handle_of(o).attr("__name__"));
}

// A number, or an array-like of numbers, as an array of numbers. A string, bytes, bool or
// None (or an array of them) is refused: numpy would read "300" as 300, True as 1 K and None
// as NaN, a range error that hides a caller's missing value.
py::array numbers(const char *key, const py::handle &o)
{
    auto refuse = [&](const std::string &what) {
        throw py::type_error(std::string(key) + " must be a number or an array of numbers, not " +
                             what);
    };
    py::module_ np = py::module_::import("numpy");
    py::object np_bool = np.attr("bool_");
    auto check_items = [&](const py::array &items) {
        for (py::handle item : items.attr("flat"))
            if (item.is_none() || PyBool_Check(item.ptr()) || py::isinstance(item, np_bool) ||
                py::isinstance<py::str>(item) || py::isinstance<py::bytes>(item))
                refuse(type_name(item));
    };
    py::array a = np.attr("asarray")(o);
    char kind = a.dtype().kind();
    if (kind == 'O') {
        check_items(a);
        return a.attr("astype")("float64");
    }
    // A list that mixes bools with numbers comes out as numbers: look at its items.
    if ((kind == 'f' || kind == 'i' || kind == 'u') && !py::isinstance<py::array>(o) &&
        a.ndim() > 0)
        check_items(np.attr("asarray")(o, "dtype"_a = "object"));
    if (kind != 'f' && kind != 'i' && kind != 'u') {
        if (a.ndim() == 0)
            refuse(type_name(o));
        refuse("an array of " + std::string(py::str(a.dtype())));
    }
    return a;
}

double number(const char *key, const py::handle &o)
{
    py::array a = numbers(key, o);
    if (a.ndim() != 0)
        throw py::type_error(std::string(key) + " must be a number");
    return py::float_(a);
}

// A file path: str, bytes or os.PathLike, as the bytes the file system sees. Empty for
// None. An embedded NUL is refused as open() refuses it, instead of cutting the path there.
std::string path_of(const py::object &path)
{
    if (path.is_none())
        return std::string();
    py::module_ os = py::module_::import("os");
    py::bytes raw = os.attr("fsencode")(os.attr("fsdecode")(path));
    std::string p = raw;
    if (p.find('\0') != std::string::npos)
        throw py::value_error("embedded null character in path");
    return p;
}

// A substance name as given: control characters are refused before the library sees it.
const std::string &checked_name(const std::string &name)
{
    for (char c : name)
        if ((unsigned char)c < 0x20 || c == 0x7f)
            raise(exc_validation, "a substance name holds no control characters: " +
                                      std::string(py::repr(py::str(name))));
    return name;
}

// A method or reference-state name; None is the library's default ("").
std::string choice_of(const char *what, const py::object &name)
{
    if (name.is_none())
        return std::string();
    if (!py::isinstance<py::str>(name))
        throw py::type_error(std::string(what) + " must be a str, not " + type_name(name));
    return name.cast<std::string>();
}

}   // namespace quarn_py
