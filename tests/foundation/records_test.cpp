#include <QMetaType>
#include <gtest/gtest.h>

#include "foundation/class_member_info.h"
#include "foundation/course_condition.h"
#include "foundation/literal_text.h"
#include "foundation/meta_types.h"

TEST(RecordsTest, DefaultMemberIsAMutedEmptyPlace) {
  const ClassMemberInfo member;
  EXPECT_EQ(member.nickName, GetLiteralTextW("empty_position"));
  EXPECT_FALSE(member.nickName.empty());
  EXPECT_EQ(member.speakState, 2);
  EXPECT_EQ(member.videoSlot, -1);
  EXPECT_EQ(member.identity, 0);
  EXPECT_TRUE(member.accountId.empty());
}

TEST(RecordsTest, DefaultConditionUntilTheServiceAnswers) {
  const CourseCondition condition;
  EXPECT_DOUBLE_EQ(condition.minPrice, 10.0);
  EXPECT_DOUBLE_EQ(condition.techRatio, 1.0);
  EXPECT_DOUBLE_EQ(condition.stuNumRatio, 0.3);
  EXPECT_FALSE(condition.valid);
  EXPECT_TRUE(condition.priceList.empty());
}

TEST(RecordsTest, CopiesAreIndependent) {
  ClassMemberInfo member;
  member.nickName = u"Li";
  ClassMemberInfo copy = member;
  copy.nickName = u"Wang";
  EXPECT_EQ(member.nickName, u"Li");

  CourseCondition condition;
  condition.priceList = {30.0};
  CourseCondition other = condition;
  other.priceList.push_back(40.0);
  EXPECT_EQ(condition.priceList.size(), 1u);
}

TEST(RecordsTest, RegisteredNamesResolveToTheRecords) {
  RegisterMetaTypes();
  EXPECT_EQ(QMetaType::type("ClassMemberInfo"), qMetaTypeId<ClassMemberInfo>());
  EXPECT_EQ(QMetaType::type("std::vector<ClassMemberInfo>"),
            qMetaTypeId<std::vector<ClassMemberInfo>>());
  EXPECT_EQ(QMetaType::type("CourseCondition&"), qMetaTypeId<CourseCondition>());
  EXPECT_EQ(QMetaType::type("__int64"), qMetaTypeId<int64_t>());
  EXPECT_NE(QMetaType::type("uint32_t"), QMetaType::UnknownType);
}
