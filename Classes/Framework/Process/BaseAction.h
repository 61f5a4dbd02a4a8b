#pragma once

#include <memory>

#include "Framework/Message/Payload.h"

/// What a finished process publishes: an id and its payload.
class BaseAction {
public:
    static std::shared_ptr<BaseAction> create(int id, Payload data) {
        return std::shared_ptr<BaseAction>(new BaseAction(id, std::move(data)));
    }

    int getId() const { return _id; }
    const Payload& getData() const { return _data; }

private:
    BaseAction(int id, Payload data) : _id(id), _data(std::move(data)) {}

    int _id;
    Payload _data;
};
