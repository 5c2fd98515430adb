// Precalculated data generated for a test suite into a folder of its own;
// the register cache forgets what it held before and after.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/text_utils.h"
#include "registers/global/generator.h"
#include "registers/global/global_register.h"
#include "registers/global/position_type.h"
#include "registers/global/precalc_files.h"
#include "registers/global/register_cache.h"

class TPrecalcDataFolder {
public:
    explicit TPrecalcDataFolder(const std::string& name)
        : m_Path(std::filesystem::temp_directory_path() / ("brenmoor-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
        SetPrecalcBaseDirectory(ToWide(m_Path.string()));
        GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
    }
    ~TPrecalcDataFolder()
    {
        GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
        SetPrecalcBaseDirectory(L"");
        std::filesystem::remove_all(m_Path);
    }
    TPrecalcDataFolder(const TPrecalcDataFolder&) = delete;  // owns the folder and the cache's base
    TPrecalcDataFolder& operator=(const TPrecalcDataFolder&) = delete;

    // Generates the types and loads them into the cache; failures are
    // test failures.
    static void GenerateAndLoad(std::initializer_list<const char*> types)
    {
        for (const char* type : types) {
            TGlobalRegister reg(TypeKeyFromString(type));
            TGeneratorSettings settings;
            settings.m_nThreads = 4;
            std::string error;
            ASSERT_EQ(GeneratePrecalculatedData(reg, settings, error), GENERATION_DONE) << type << ": " << error;
            ASSERT_TRUE(GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString(type))) << type;
        }
    }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// A suite whose tests share generated data: SetUpTestSuite of the suite
// calls Prepare; the folder goes with the suite.
class TPrecalcDataSuite : public ::testing::Test {
protected:
    static void Prepare(const std::string& name, std::initializer_list<const char*> types)
    {
        s_pFolder = new TPrecalcDataFolder(name);
        TPrecalcDataFolder::GenerateAndLoad(types);
    }
    static void TearDownTestSuite()
    {
        delete s_pFolder;
        s_pFolder = nullptr;
    }
    static inline TPrecalcDataFolder* s_pFolder = nullptr;
};
