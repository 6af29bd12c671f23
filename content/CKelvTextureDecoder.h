// Decodes the images of a document's embedded textures on worker threads
// while the document is read. The read itself stays as it is: it walks the
// archive in its order and, where it would decode a texture, takes the image
// decoded for that entry instead, so textures are still created, named and
// cached one after the other in file order on the reading thread (which owns
// the rendering context). The log lines a decode writes are held back and
// written when its image is taken, so the log reads as in a plain read.
//
// Decoding runs a few entries ahead of the read and no further, which bounds
// the decoded images waiting for their turn. The reading thread copies each
// entry's bytes out of the document before a worker gets it: the workers never
// share the document file's position.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "document/KelvDocumentReader.h"
#include "engine/core/CLogCapture.h"

namespace orv
{
namespace io
{
class IReadFile;
}
namespace video
{
class IImage;
class IVideoDriver;
} // namespace video
} // namespace orv

namespace orv::kelv
{
class CKelvTextureDecoder
{
public:
	//! Starts `threads` workers (at least one) on `entries`, the texture
	//! entries to decode in file order. The document file is only read on the
	//! calling thread, inside the constructor and takeImage, and is left where
	//! it stood.
	CKelvTextureDecoder(video::IVideoDriver* driver, io::IReadFile* document, core::array<SKelvArchiveEntry> entries,
		u32 threads);
	//! Stops the workers; images nobody took are released.
	~CKelvTextureDecoder();
	CKelvTextureDecoder(const CKelvTextureDecoder&) = delete;
	CKelvTextureDecoder& operator=(const CKelvTextureDecoder&) = delete;

	//! The image of the entry whose data starts at `dataOffset`: waits for it
	//! (or decodes it right here when no worker has begun it), writes the log
	//! lines of its decoding, and hands it over as a new reference, or null
	//! when no loader could read it. False, with nothing done, when the entry
	//! is not one of those to decode or was passed over before: the caller
	//! then decodes it itself. Entries are taken in file order; those passed
	//! over are dropped.
	bool takeImage(s32 dataOffset, video::IImage*& image);

	//! How many entries are decoded ahead of the one the read stands at.
	u32 getLookAhead() const { return LookAhead; }

private:
	enum E_JOB_STATE
	{
		EJS_WAITING,
		EJS_QUEUED,
		EJS_RUNNING,
		EJS_DONE
	};

	struct SJob
	{
		SKelvArchiveEntry Entry;
		std::vector<u8> Bytes;
		video::IImage* Image = nullptr;
		os::CLogCapture Log;
		E_JOB_STATE State = EJS_WAITING;
		//! Passed over by the read: the result is dropped when it comes.
		bool Abandoned = false;
	};

	//! Copies the job's bytes out of the document and queues it.
	void submit(size_t index);
	//! Decodes one job on the calling thread, capturing its log lines.
	void decode(SJob& job);
	void runWorker();
	//! Drops a job's result or marks it to be dropped when it is done.
	//! Called with the mutex held.
	void abandon(size_t index);

	video::IVideoDriver* Driver;
	io::IReadFile* Document;
	std::vector<std::unique_ptr<SJob>> Jobs;
	//! Jobs before this index have been taken or passed over.
	size_t NextToTake = 0;
	//! Jobs before this index have been queued (or passed over unqueued).
	size_t NextToSubmit = 0;
	u32 LookAhead;

	std::mutex Mutex;
	std::condition_variable WorkReady;
	std::condition_variable JobDone;
	std::deque<size_t> Queue;
	bool Stopping = false;
	std::vector<std::thread> Workers;
};
} // namespace orv::kelv
