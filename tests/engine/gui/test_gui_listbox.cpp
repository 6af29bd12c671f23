// The list box: adding and removing lines, selection that follows removals,
// automatic scrolling to the selected line, and drawing only the lines in
// view inside the box.
#include "GuiTestSupport.h"

#include <set>

#include "engine/gui/IGUIListBox.h"

using namespace orv;
using namespace orv::guitest;

namespace
{
struct ListBoxFixture : ::testing::Test
{
	ListBoxFixture()
	{
		fs = io::createFileSystem();
		driver = new CRecordingDriver(fs);
		env = gui::createGUIEnvironment(fs, driver, nullptr);
		box = env->addListBox(core::recti(240, 0, 640, 100), true);
	}
	~ListBoxFixture() override
	{
		env->drop();
		driver->drop();
		fs->drop();
	}
	void fill(int n)
	{
		for (int i = 0; i < n; ++i)
			box->addItem(core::utf8ToUtf16("line " + std::to_string(i)));
	}

	io::IFileSystem* fs;
	CRecordingDriver* driver;
	gui::IGUIEnvironment* env;
	gui::IGUIListBox* box;
};
} // namespace

TEST_F(ListBoxFixture, SelectionFollowsRemovalsAndStaysInsideTheList)
{
	fill(5);
	EXPECT_EQ(box->getItemCount(), 5u);
	box->setSelected(3);
	box->removeItem(0); // the selected line moves up with its text
	EXPECT_EQ(box->getSelected(), 2);
	EXPECT_EQ(box->getListItem(2), u"line 3");
	box->removeItem(2); // removing the selected line clears the selection
	EXPECT_EQ(box->getSelected(), -1);
	box->removeItem(99); // outside: nothing
	EXPECT_EQ(box->getItemCount(), 3u);
	box->setSelected(7);
	EXPECT_EQ(box->getSelected(), -1);
	EXPECT_TRUE(box->getListItem(99).empty());
}

TEST_F(ListBoxFixture, AutomaticScrollingKeepsTheSelectedLineInView)
{
	const u32 visible = box->getVisibleItemCount();
	ASSERT_GT(visible, 2u);
	ASSERT_LT(visible, 30u);
	fill(30);
	box->setSelected(29);
	EXPECT_EQ(box->getFirstVisibleItem(), 30 - visible);
	box->setSelected(0);
	EXPECT_EQ(box->getFirstVisibleItem(), 0u);

	// Without automatic scrolling the view stays where it is.
	box->setAutoScrollEnabled(false);
	box->setSelected(29);
	EXPECT_EQ(box->getFirstVisibleItem(), 0u);

	// Removing lines never leaves the view scrolled past the end.
	box->setAutoScrollEnabled(true);
	box->setSelected(29);
	for (int i = 0; i < 25; ++i)
		box->removeItem(0);
	EXPECT_EQ(box->getFirstVisibleItem(), box->getItemCount() > visible ? box->getItemCount() - visible : 0u);
}

TEST_F(ListBoxFixture, DrawsOnlyTheLinesInViewClippedToTheBox)
{
	fill(30);
	box->setSelected(29);
	env->drawAll();
	ASSERT_FALSE(driver->Calls.empty());
	std::set<s32> rows;
	for (const SDrawCall& call : driver->Calls)
	{
		ASSERT_TRUE(call.Clipped);
		EXPECT_TRUE(core::recti(240, 0, 640, 100).isRectCollided(call.Clip));
		EXPECT_GE(call.Pos.X, 240);
		rows.insert(call.Pos.Y);
	}
	// One row of glyphs per line in view (a last, partly covered line is
	// clipped), not thirty.
	EXPECT_GE(rows.size(), box->getVisibleItemCount());
	EXPECT_LE(rows.size(), box->getVisibleItemCount() + 1);

	// A hidden box draws nothing.
	driver->Calls.clear();
	box->setVisible(false);
	env->drawAll();
	EXPECT_TRUE(driver->Calls.empty());
	EXPECT_EQ(env->getElementCount(), 1u);
	env->clear();
	EXPECT_EQ(env->getElementCount(), 0u);
}
