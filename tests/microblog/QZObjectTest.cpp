/*
 * Checks the extension and property storage that QZObject offers, and the lookup and sub-parsing
 * of parsers. Extensions are kept per class, either as one bare object or as a list, and the calls
 * used decide which form is stored. Registered parsers are shared through QZParserManager, while
 * other parser classes get a new instance for each request.
 */
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZAttachmentParser.h"
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSourceParser.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "dazarur_common/Classes/Model/V2/QZParserManager.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {
// A plain struct is enough here: an extension need not derive from QZObject.
struct Note {
  int n = 0;
};
struct UnregisteredParser : QZBaseParser {};
}  // namespace

TEST(QZObject, ExtensionsSingleAndListForms) {
  auto o = QZObject::init();
  EXPECT_FALSE(o->objectForExtensionClass<Note>());
  EXPECT_FALSE(o->objectsForExtensionClass(QZObject::classToKey<Note>()));
  EXPECT_FALSE(o->extensions());

  auto a = std::make_shared<Note>(Note{1}), b = std::make_shared<Note>(Note{2});
  o->addObjectForExtensionClass(a);
  auto key = QZObject::classToKey<Note>();
  auto one = o->objectsForExtensionClass(key);
  ASSERT_EQ(one->size(), 1u);
  // The stored value is still the bare object, so the list is a fresh one.
  EXPECT_NE(one, o->objectsForExtensionClass(key));
  // The second add switches the entry to a stored list with the first object in front. From here
  // on the same list is returned by each lookup, as the pointer comparison below shows.
  o->addObjectForExtensionClass(b);
  auto two = o->objectsForExtensionClass(key);
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ(two->front(), a);
  EXPECT_EQ(two, o->objectsForExtensionClass(key));
  EXPECT_EQ(o->objectForExtensionClass<Note>(), a);

  o->removeObjectForExtensionClass(a);
  o->removeObjectForExtensionClass(b);
  EXPECT_FALSE(o->objectForExtensionClass<Note>());
  // Emptying the list form leaves an empty list behind, not null.
  ASSERT_TRUE(o->objectsForExtensionClass(key));
  EXPECT_TRUE(o->objectsForExtensionClass(key)->empty());

  auto whole = std::make_shared<QZObject::ObjectList>(QZObject::ObjectList{b, a});
  o->setObjectsForExtensionClass(whole, key);
  EXPECT_EQ(o->objectForExtensionClass<Note>(), b);
  o->addObjectForExtensionClass(a);
  // The list passed in is kept and not copied, so the add shows up in it. It now holds b, a, a, as
  // duplicates are allowed.
  EXPECT_EQ(whole->size(), 3u);

  // Setting one object replaces the whole list with the bare form. Removing b then changes nothing
  // because a is stored, and removing a drops the entry, so the lookup gives null.
  o->setObjectForExtensionClass(a);
  o->removeObjectForExtensionClass(b);
  EXPECT_EQ(o->objectForExtensionClass<Note>(), a);
  o->removeObjectForExtensionClass(a);
  EXPECT_FALSE(o->objectsForExtensionClass(key));
  // Null objects are ignored by both calls and create no entry.
  o->setObjectForExtensionClass(std::shared_ptr<Note>());
  o->addObjectForExtensionClass(std::shared_ptr<Note>());
  EXPECT_FALSE(o->objectsForExtensionClass(key));
}

TEST(QZObject, MemoProperties) {
  auto o = QZObject::init();
  EXPECT_TRUE(o->propertyForKey("k").is_null());
  o->setPropertyForKey(nullptr, "k");
  // Setting null on a missing key must not create the property map.
  EXPECT_FALSE(o->userProperties());
  o->setPropertyForKey("v", "k");
  EXPECT_EQ(o->propertyForKey("k"), "v");
  // Null takes the value away again, and the key then reads as if it had not been set.
  o->setPropertyForKey(nullptr, "k");
  EXPECT_TRUE(o->propertyForKey("k").is_null());
}

TEST(QZParserManager, SharedRegisteredParsersAndFreshOthers) {
  EXPECT_EQ(QZBaseParser::parserWithClass<QZCompositeImageSourceParser>(),
            QZBaseParser::parserWithClass<QZCompositeImageSourceParser>());
  EXPECT_EQ(QZBaseParser::parserWithClass<QZAttachmentParser>(),
            QZBaseParser::parserWithClass<QZAttachmentParser>());
  // Both temporaries live until the end of the statement, so the two parsers cannot share an
  // address by reuse.
  EXPECT_NE(QZBaseParser::parserWithClass<UnregisteredParser>(), QZBaseParser::parserWithClass<UnregisteredParser>());
  // The registry is keyed by the class name as text.
  EXPECT_TRUE(QZParserManager::globalParserManager().parsersMap().count("QZAttachmentParser"));
}

TEST(QZParserManager, ConcurrentFirstCallsMakeOneRegistry) {
  std::vector<std::thread> threads;
  // Sized up front so that each thread writes only its own slot and no lock is needed. The index
  // is captured by value because the loop goes on changing it.
  std::vector<QZParserManager*> seen(8);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] { seen[i] = &QZParserManager::globalParserManager(); });
  // Joining comes before the read of the slots, or they might not be filled yet.
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<QZParserManager*>(seen.begin(), seen.end()).size(), 1u);
}

TEST(QZBaseParser, SubParsesOfNullAndEmptyLists) {
  QZBaseParser base;
  // Null and an empty list both give null, so callers need only one check for "nothing there".
  EXPECT_FALSE(base.parseAsCompositeImageSource(nullptr));
  EXPECT_FALSE(base.parseAsCompositeImageSource(platform::Value::array()));
  EXPECT_FALSE(base.parseAsAttachmentsObjectId(nullptr, "s"));
  EXPECT_FALSE(base.parseAsAttachmentsObjectId(platform::Value::array(), "s"));
  auto attachments = base.parseAsAttachmentsObjectId(
      platform::Value::parse(R"([{"fileId":"f","fileName":"a.doc","contentType":"x/y","url":"/u","fileSize":42}])"),
      "s1");
  ASSERT_TRUE(attachments);
  ASSERT_EQ(attachments->size(), 1u);
  const auto& a = *attachments->front();
  EXPECT_EQ(a.fileId, "f");
  EXPECT_EQ(a.filename, "a.doc");
  EXPECT_EQ(a.fileSize, 42);
  EXPECT_EQ(a.objectId, "s1");
  EXPECT_EQ(a.attachmentType, 0u);
}
