/*
 * Sets up store tests on a temporary directory and gives them raw SQL on the store's own queue, so
 * a test can plant rows or read back what the store wrote. The root is set before the singletons
 * are reset and the store is made; TearDown lets go of the store before it deletes the directory.
 */
#pragma once
// A private app home per test and a fresh IM store on it.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/AppHome.h"
#include "platform/core/Testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class ImStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it must be a writable array.
    char tmpl[] = "/tmp/imstore-XXXXXX";
    home_ = mkdtemp(tmpl);
    platform::AppHome::setRoot(home_);
    platform::testing::resetSingletons();
    dao_ = std::make_shared<JXDataBaseDao>();
  }
  void TearDown() override {
    dao_.reset();
    platform::testing::resetSingletons();
    platform::AppHome::setRoot("");
    std::filesystem::remove_all(home_);
  }

  // Runs SQL of the test's own on the store's connection.
  void sql(const std::string& text, const platform::db::Arguments& args = {}) {
    ASSERT_TRUE(dao_->databaseQueue());
    EXPECT_TRUE(dao_->databaseQueue()->inDatabase([&](platform::db::Database& db) { EXPECT_TRUE(db.executeUpdate(text, args)) << text; }));
  }
  long long number(const std::string& text, const platform::db::Arguments& args = {}) {
    // Stays -1 if the query could not be run.
    long long n = -1;
    EXPECT_TRUE(dao_->databaseQueue()->inDatabase([&](platform::db::Database& db) { n = db.longLongForQuery(text, args); }));
    return n;
  }
  std::string text(const std::string& query, const platform::db::Arguments& args = {}) {
    std::string s = "<none>";
    EXPECT_TRUE(dao_->databaseQueue()->inDatabase([&](platform::db::Database& db) {
      auto rs = db.executeQuery(query, args);
      if (rs && rs->next()) s = rs->columnIndexIsNull(0) ? "<null>" : rs->stringForColumnIndex(0);
    }));
    return s;
  }

  std::string home_;
  std::shared_ptr<JXDataBaseDao> dao_;
};
