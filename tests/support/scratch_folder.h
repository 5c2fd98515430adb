// A fixture with an empty folder of its own below the system's temporary
// folder, removed after each test, and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TScratchFolderTest : public ::testing::Test {
protected:
    explicit TScratchFolderTest(const std::string& name) : m_sName(name) {}
    void SetUp() override
    {
        m_Dir = std::filesystem::temp_directory_path() / ("brenmoor_" + m_sName + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    std::string Path(const std::string& name) const { return (m_Dir / name).string(); }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path m_Dir;

private:
    std::string m_sName;
};
