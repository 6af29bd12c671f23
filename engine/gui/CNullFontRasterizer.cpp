// The rasteriser of a system without fonts: no face is ever found, so no
// text is drawn.
#include "engine/gui/IFontRasterizer.h"

namespace orv::gui
{
namespace
{
class CNullFontRasterizer : public IFontRasterizer
{
public:
	IRasterFont* createFont(const SFontRequest& request) override
	{
		(void)request;
		return nullptr;
	}
};
} // namespace

IFontRasterizer* createNullFontRasterizer()
{
	return new CNullFontRasterizer();
}
} // namespace orv::gui
