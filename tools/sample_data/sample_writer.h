// Writes a sample into new SQLite database files.
#pragma once

#include "sample_generator.h"

namespace SampleData {

// Creates the client's file and the year's file in folder with the login component's schema and
// fills them with sample. Refuses when either file exists; leaves no file behind when it fails.
// False with the reason in error.
bool writeSample(const QString &folder, const SampleRequest &request, const Sample &sample,
                 QString &error);

} // namespace SampleData
