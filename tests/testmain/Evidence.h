// Pictures as evidence: a painting test that fails leaves what it saw under the build folder
// (never in the source tree) and names the file in its failure output.
#pragma once

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

inline void SaveOnFailure(const QImage& Img, const std::string& Name) {
    if (!::testing::Test::HasFailure())
        return;
    const std::filesystem::path dir = LAYOUTBOX_TEST_EVIDENCE_DIR;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = (dir / (Name + "-FAILED.png")).string();
    if (Img.save(QString::fromStdString(path)))
        ADD_FAILURE() << "the picture the test saw: " << path;
    else
        ADD_FAILURE() << "could not save the picture the test saw to " << path;
}

} // namespace testsupport
