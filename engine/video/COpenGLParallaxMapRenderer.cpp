/*
 * Sets up and feeds the parallax-map material, built like the normal map but with four light slots
 * and an eye direction. OnSetMaterial records the height scale from param 1. OnRender then loads
 * the shared lighting constants, puts the object-space eye position in vertex register 4 and puts
 * the scale in fragment local 0. The vertex program packs the eye and light directions into
 * texture coordinates, and the fragment program shifts its lookups by the height before reading
 * colour and normal.
 */
#include "engine/video/COpenGLParallaxMapRenderer.h"

#include "engine/video/COpenGLDriver.h"
#include "engine/video/COpenGLNormalMapRenderer.h"

namespace orv::video
{
namespace
{
// Outputs: texture coordinate 0 the colour coordinates, 1 the packed
// tangent-space direction to the eye, 2 to 5 the packed light directions;
// the faded light colours go to the primary and secondary colour and to
// texture coordinates 6 and 7. The eye position (object space) is register 4.
const c8* const ParallaxMapVertexProgram = R"(!!ARBvp1.0
PARAM MVP[4] = { program.local[8..11] };
PARAM EyePos = program.local[4];
PARAM Light0Pos = program.local[12];
PARAM Light0Col = program.local[13];
PARAM Light1Pos = program.local[14];
PARAM Light1Col = program.local[15];
PARAM Light2Pos = program.local[16];
PARAM Light2Col = program.local[17];
PARAM Light3Pos = program.local[18];
PARAM Light3Col = program.local[19];
PARAM Half = { 0.5, 0.5, 0.5, 0.5 };
PARAM One = { 1, 1, 1, 1 };
PARAM Zero = { 0, 0, 0, 0 };
ATTRIB InPos = vertex.position;
ATTRIB InColor = vertex.color;
ATTRIB InNormal = vertex.normal;
ATTRIB InTexCoord = vertex.texcoord[0];
ATTRIB InTangent = vertex.texcoord[1];
ATTRIB InBinormal = vertex.texcoord[2];
TEMP L, T, D;
DP4 result.position.x, MVP[0], InPos;
DP4 result.position.y, MVP[1], InPos;
DP4 result.position.z, MVP[2], InPos;
DP4 result.position.w, MVP[3], InPos;
MOV result.texcoord[0], InTexCoord;
SUB L, EyePos, InPos;
DP3 T.x, InTangent, L;
DP3 T.y, InBinormal, L;
DP3 T.z, InNormal, L;
DP3 T.w, T, T;
RSQ T.w, T.w;
MUL T.xyz, T, T.w;
MAD result.texcoord[1], T, Half, Half;
SUB L, Light0Pos, InPos;
DP3 D.x, L, L;
DP3 T.x, InTangent, L;
DP3 T.y, InBinormal, L;
DP3 T.z, InNormal, L;
DP3 T.w, T, T;
RSQ T.w, T.w;
MUL T.xyz, T, T.w;
MAD result.texcoord[2], T, Half, Half;
MUL D.x, D.x, Light0Col.w;
SUB D.x, One.x, D.x;
MAX D.x, D.x, Zero.x;
MUL result.color.primary.xyz, Light0Col, D.x;
MOV result.color.primary.w, InColor.w;
SUB L, Light1Pos, InPos;
DP3 D.x, L, L;
DP3 T.x, InTangent, L;
DP3 T.y, InBinormal, L;
DP3 T.z, InNormal, L;
DP3 T.w, T, T;
RSQ T.w, T.w;
MUL T.xyz, T, T.w;
MAD result.texcoord[3], T, Half, Half;
MUL D.x, D.x, Light1Col.w;
SUB D.x, One.x, D.x;
MAX D.x, D.x, Zero.x;
MUL result.color.secondary.xyz, Light1Col, D.x;
MOV result.color.secondary.w, One.x;
SUB L, Light2Pos, InPos;
DP3 D.x, L, L;
DP3 T.x, InTangent, L;
DP3 T.y, InBinormal, L;
DP3 T.z, InNormal, L;
DP3 T.w, T, T;
RSQ T.w, T.w;
MUL T.xyz, T, T.w;
MAD result.texcoord[4], T, Half, Half;
MUL D.x, D.x, Light2Col.w;
SUB D.x, One.x, D.x;
MAX D.x, D.x, Zero.x;
MUL result.texcoord[6].xyz, Light2Col, D.x;
MOV result.texcoord[6].w, One.x;
SUB L, Light3Pos, InPos;
DP3 D.x, L, L;
DP3 T.x, InTangent, L;
DP3 T.y, InBinormal, L;
DP3 T.z, InNormal, L;
DP3 T.w, T, T;
RSQ T.w, T.w;
MUL T.xyz, T, T.w;
MAD result.texcoord[5], T, Half, Half;
MUL D.x, D.x, Light3Col.w;
SUB D.x, One.x, D.x;
MAX D.x, D.x, Zero.x;
MUL result.texcoord[7].xyz, Light3Col, D.x;
MOV result.texcoord[7].w, One.x;
END
)";

// The height (normal map alpha) times the scale (local 0) shifts the
// coordinates along the eye direction before colour and normal are read.
const c8* const ParallaxMapPixelProgram = R"(!!ARBfp1.0
PARAM Scale = program.local[0];
PARAM Two = { 2, 2, 2, 2 };
PARAM MinusOne = { -1, -1, -1, -1 };
TEMP E, H, UV, Color, N, L, Light, Len;
MAD E, fragment.texcoord[1], Two, MinusOne;
TEX H, fragment.texcoord[0], texture[1], 2D;
MUL H.x, H.w, Scale.x;
MAD UV, E, H.x, fragment.texcoord[0];
TEX Color, UV, texture[0], 2D;
TEX N, UV, texture[1], 2D;
MAD N, N, Two, MinusOne;
MAD L, fragment.texcoord[2], Two, MinusOne;
DP3 Len.x, L, L;
RSQ Len.x, Len.x;
MUL L.xyz, L, Len.x;
DP3_SAT L.x, N, L;
MUL Light, fragment.color.primary, L.x;
MAD L, fragment.texcoord[3], Two, MinusOne;
DP3 Len.x, L, L;
RSQ Len.x, Len.x;
MUL L.xyz, L, Len.x;
DP3_SAT L.x, N, L;
MAD Light, fragment.color.secondary, L.x, Light;
MAD L, fragment.texcoord[4], Two, MinusOne;
DP3 Len.x, L, L;
RSQ Len.x, Len.x;
MUL L.xyz, L, Len.x;
DP3_SAT L.x, N, L;
MAD Light, fragment.texcoord[6], L.x, Light;
MAD L, fragment.texcoord[5], Two, MinusOne;
DP3 Len.x, L, L;
RSQ Len.x, Len.x;
MUL L.xyz, L, Len.x;
DP3_SAT L.x, N, L;
MAD Light, fragment.texcoord[7], L.x, Light;
MUL result.color.xyz, Color, Light;
MOV result.color.w, fragment.color.primary.w;
END
)";
} // namespace

COpenGLParallaxMapRenderer::COpenGLParallaxMapRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr,
	IMaterialRenderer* baseMaterial, COpenGLParallaxMapRenderer* shared)
	: COpenGLShaderMaterialRenderer(driver, nullptr, baseMaterial)
{
	// Same setup as the normal-map renderer, with the parallax sources. outMaterialTypeNr takes
	// whatever registerRenderer returns.
	initLightingPrograms(shared, ParallaxMapVertexProgram, ParallaxMapPixelProgram);
	outMaterialTypeNr = registerRenderer();
}


void COpenGLParallaxMapRenderer::OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates, IMaterialRendererServices* services)
{
	COpenGLShaderMaterialRenderer::OnSetMaterial(material, lastMaterial, resetAllRenderstates, services);
	// Read on every call, not only when the type changes, so two parallax materials with different
	// params each draw with their own scale. A param of 0 falls back to 0.02. With 0.04 and a
	// height alpha of 0.5, the coordinates move by 0.02 times the unpacked eye direction.
	CurrentScale = material.MaterialTypeParam != 0.0f ? material.MaterialTypeParam : 0.02f;
}

bool COpenGLParallaxMapRenderer::OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType)
{
	(void)vertexType;
	// Without both programs the material draws as its base type, so no constants are loaded.
	if (!VertexShader || !PixelShader)
		return true;
	// Slots 2 and 3 land in registers 16 to 19. With only two colour outputs, the vertex program
	// sends their faded colours on in texture coordinates 6 and 7.
	setLightingProgramConstants(Driver, services, LIGHT_COUNT);

	// The eye: the view matrix's inverse translation, in object space.
	core::matrix4 invView;
	if (!Driver->getTransform(ETS_VIEW).getInverse(invView))
		invView.makeIdentity();
	// Elements 12 to 14 of the inverted view matrix are its translation, the camera's world
	// position. A view that cannot be inverted puts the eye at the origin.
	core::vector3df eye(invView[12], invView[13], invView[14]);
	core::matrix4 invWorld;
	if (!Driver->getTransform(ETS_WORLD).getInverse(invWorld))
		invWorld.makeIdentity();
	// Moved into object space like the lights, because the program subtracts the object-space
	// vertex position. Register 4 lies between the world matrix (0 to 3) and the projection
	// product (8 to 11), so nothing overlaps.
	invWorld.transformVect(eye);
	const f32 eyePosition[4] = {eye.X, eye.Y, eye.Z, 1.0f};
	services->setVertexShaderConstant(eyePosition, 4, 1);

	// All four components carry the scale; the fragment program reads only x.
	const f32 scale[4] = {CurrentScale, CurrentScale, CurrentScale, CurrentScale};
	services->setPixelShaderConstant(scale, 0, 1);
	return true;
}

s32 COpenGLParallaxMapRenderer::getRenderCapability() const
{
	return getProgramRenderCapability();
}
} // namespace orv::video
