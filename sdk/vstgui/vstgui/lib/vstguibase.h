// Base types of the VSTGUI stand-in: reference counting, messages, platform types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace VSTGUI {

using CCoord = double;
using UTF8StringPtr = const char*;
using UTF8StringBuffer = char*;
using IdStringPtr = const char*;

enum CMessageResult
{
	kMessageUnknown = 0,
	kMessageNotified = 1
};

// The kinds of parent window a frame can be opened in. kOffscreen opens a frame without any
// window at all (headless use and tests).
enum PlatformType
{
	kHWND,
	kWindowRef,
	kNSView,
	kUIView,
	kHWNDTopLevel,
	kX11EmbedWindowID,
	kOffscreen,
	kDefaultNative = -1
};

class CBaseObject;

class IReference
{
public:
	virtual ~IReference () noexcept = default;
	virtual void remember () = 0;
	virtual void forget () = 0;
	virtual int32_t getNbReference () const = 0;
};

// Reference counted base of most VSTGUI objects. An object starts with one reference, owned by
// whoever created it; forget() on the last reference deletes it.
class CBaseObject : public IReference
{
public:
	CBaseObject () = default;
	CBaseObject (const CBaseObject&)
	: nbReference (1)
	{}
	CBaseObject& operator= (const CBaseObject&) { return *this; }
	~CBaseObject () noexcept override = default;

	void remember () override { ++nbReference; }
	void forget () override
	{
		if (--nbReference == 0)
			delete this;
	}
	int32_t getNbReference () const override { return nbReference; }

	virtual CMessageResult notify (CBaseObject* /*sender*/, IdStringPtr /*message*/) { return kMessageUnknown; }

private:
	int32_t nbReference {1};
};

// Smart pointer over IReference objects; it adds a reference when it takes a pointer, unless
// told (adopt) that the pointer already carries one for it.
template <class I>
class SharedPointer
{
public:
	SharedPointer () = default;
	SharedPointer (I* p, bool remember = true)
	: ptr (p)
	{
		if (ptr && remember)
			ptr->remember ();
	}
	SharedPointer (const SharedPointer& o)
	: SharedPointer (o.ptr)
	{}
	SharedPointer (SharedPointer&& o) noexcept
	: ptr (o.ptr)
	{
		o.ptr = nullptr;
	}
	~SharedPointer () noexcept
	{
		if (ptr)
			ptr->forget ();
	}
	SharedPointer& operator= (I* p)
	{
		if (p != ptr)
		{
			if (p)
				p->remember ();
			I* old = ptr;
			ptr = p;
			if (old)
				old->forget ();
		}
		return *this;
	}
	SharedPointer& operator= (const SharedPointer& o) { return *this = o.ptr; }
	SharedPointer& operator= (SharedPointer&& o) noexcept
	{
		if (this != &o)
		{
			I* old = ptr;
			ptr = o.ptr;
			o.ptr = nullptr;
			if (old)
				old->forget ();
		}
		return *this;
	}
	I* operator->() const { return ptr; }
	I& operator* () const { return *ptr; }
	operator I* () const { return ptr; }
	I* get () const { return ptr; }
	explicit operator bool () const { return ptr != nullptr; }

private:
	I* ptr {nullptr};
};

template <class I, class... Args>
inline SharedPointer<I> makeOwned (Args&&... args)
{
	return SharedPointer<I> (new I (std::forward<Args> (args)...), false);
}

template <class I>
inline SharedPointer<I> owned (I* p)
{
	return SharedPointer<I> (p, false);
}

} // namespace VSTGUI

// Gives a view class its copy operation (newCopy).
#define CLASS_METHODS(name, parent)                                                                                    \
	CView* newCopy () const override { return new name (*this); }
#define CLASS_METHODS_NOCOPY(name, parent)
