#pragma once
// Failures of reading the static data. A StaticDataError leaves the table load and reaches the
// caller of the load; the reader's own failures stay inside the loader, which decides what each means.
#include <stdexcept>
#include <string>

namespace rs {

// Fails the load of a data file (and stops the files after it).
class StaticDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An input/output failure of the binary reader; the loader keeps the records read before it.
class DataIOError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The plain stream ended inside a record: the normal end of a table.
class EndOfStreamError : public DataIOError {
public:
    using DataIOError::DataIOError;
};

// Data that cannot be a record (an over-long array, a broken length prefix): fails the file.
class DataFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rs
