// team.cfg and station names: what is kept, what is refused, and that no password is ever kept.
#include <gtest/gtest.h>

#include "core/texts.h"
#include "support/temp_dir.h"
#include "team/pg.h"
#include "team/team_settings.h"

namespace nlx::team {
namespace {
namespace fs = std::filesystem;

TEST(StationName, AcceptsAndRefuses) {
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {"lab-2", true},
        {"噪声监测站 3", true},
        {std::string(64, 'x'), true},
        {"", false},
        {std::string(65, 'x'), false},
        {" lab", false},
        {"lab ", false},
        {"lab\n2", false},
        {"lab\t2", false},
        {std::string("lab\x7f"), false},
        {std::string("\xe5\x99"), false},          // a character cut short
        {std::string("a\xff" "b"), false},         // not UTF-8 at all
        {std::string("\xe5\x99\xaa\x80"), false},  // a stray continuation byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto checked = check_station_name(c.name);
        EXPECT_EQ(bool(checked), c.ok) << (checked ? "" : checked.message());
        if (!checked) {
            EXPECT_TRUE(checked.message().starts_with(texts::team_bad_station(""))) << checked.message();
        }
    }
    EXPECT_TRUE(check_station_name(host_station_name()));
}

TEST(TeamSettingsFile, MissingGivesHostNameAndNoServer) {
    test::TempDir dir;
    auto loaded = load_team_settings(dir / "team.cfg");
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_EQ(loaded->station, host_station_name());
    EXPECT_FALSE(loaded->station_kept);
    EXPECT_TRUE(loaded->server.empty());
}

TEST(TeamSettingsFile, KeepsWhatWasSaved) {
    test::TempDir dir;
    const auto file = dir / "folder" / "team.cfg";
    TeamSettings s{"站点 A", "postgresql://station_a@db.example.org:5433/noise?sslmode=verify-full", false};
    ASSERT_TRUE(save_team_settings(file, s));
    auto loaded = load_team_settings(file);
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_EQ(loaded->station, s.station);
    EXPECT_TRUE(loaded->station_kept);
    EXPECT_EQ(loaded->server, s.server);
}

// An address with a password in either form is refused and the file is left as it was.
TEST(TeamSettingsFile, RefusesPasswordsAndBadAddresses) {
    test::TempDir dir;
    const auto file = dir / "team.cfg";
    ASSERT_TRUE(save_team_settings(file, {"lab", "host=db user=lab", false}));
    const std::string before = test::read_file(file);
    struct Case {
        std::string server, starts_with;
    };
    const Case cases[] = {
        {"postgresql://lab:secret@db/noise", std::string(texts::kTeamPasswordInAddress)},
        {"host=db user=lab password=secret", std::string(texts::kTeamPasswordInAddress)},
        {"host=db user=lab password='s e c'", std::string(texts::kTeamPasswordInAddress)},
        {"host=db nonsense_option=1", std::string(texts::kTeamBadAddress)},
        {"host=db user", std::string(texts::kTeamBadAddress)},
        {"host=db\nuser=x", std::string(texts::kTeamBadAddress)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        auto saved = save_team_settings(file, {"lab", c.server, false});
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.message().starts_with(c.starts_with)) << saved.message();
        EXPECT_EQ(saved.message().find("secret"), std::string::npos) << "a password is echoed";
        EXPECT_EQ(test::read_file(file), before);
    }
    EXPECT_FALSE(save_team_settings(file, {"", "host=db", false}));
    EXPECT_EQ(test::read_file(file), before);
}

TEST(TeamSettingsFile, RefusesWhatItDoesNotKnow) {
    test::TempDir dir;
    const auto file = dir / "team.cfg";
    const std::pair<std::string, std::string> cases[] = {
        {"station lab\nport 5432\n", "unknown setting"},
        {"station \n", texts::team_bad_station("")},
        {std::string(5000, '#'), "larger than"},
    };
    for (const auto& [text, says] : cases) {
        test::write_file(file, text);
        auto loaded = load_team_settings(file);
        ASSERT_FALSE(loaded) << text;
        EXPECT_NE(loaded.message().find(says), std::string::npos) << loaded.message();
        EXPECT_NE(loaded.message().find(file.string()), std::string::npos) << loaded.message();
    }
    fs::create_directory(dir / "folder.cfg");
    EXPECT_FALSE(load_team_settings(dir / "folder.cfg"));
    // Comments, blank lines and CR LF line ends are read.
    test::write_file(file, "# team\r\n\r\nstation lab\r\nserver host=db\r\n");
    auto loaded = load_team_settings(file);
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_EQ(loaded->station, "lab");
    EXPECT_EQ(loaded->server, "host=db");
}

TEST(Addresses, DescribedWithoutPassword) {
    const std::pair<std::string, std::string> cases[] = {
        {"postgresql://lab:secret@db.example.org:5433/noise", "lab@db.example.org:5433/noise"},
        {"host=/run/pg user=lab dbname=noise password=secret", "lab@/run/pg/noise"},
        {"dbname=noise", "localhost/noise"},
    };
    for (const auto& [conninfo, shown] : cases) {
        EXPECT_EQ(pg::describe_address(conninfo), shown);
        EXPECT_EQ(pg::has_password(conninfo), conninfo.find("secret") != std::string::npos);
    }
}

}  // namespace
}  // namespace nlx::team
