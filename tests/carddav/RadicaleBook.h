// A test with a Radicale of its own, in its temporary folder, holding
// alice's address book "contacts"; stopped before the folder goes.
#pragma once

#include <memory>

#include "tests/carddav/RadicaleServer.h"
#include "tests/support/TempFolder.h"

namespace tabulon::carddav::test {

class RadicaleBook : public tabulon::test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    FServer = std::make_unique<TRadicaleServer>(FDir / "radicale");
    FServer->MakeAddressBook("contacts", "Contacts");
  }
  void TearDown() override {
    FServer.reset();
    TempFolder::TearDown();
  }

  std::unique_ptr<TRadicaleServer> FServer;
};

}  // namespace tabulon::carddav::test
